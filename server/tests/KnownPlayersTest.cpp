// Who a board read speaks for, from the secrets seen before: a known secret is its player's, any other
// secret is still looked up and refused, and the memory of them stays bounded.
#include "KnownPlayers.h"
#include "Authenticator.h"
#include "Secrets.h"
#include "StorageFactory.h"

#include <gtest/gtest.h>

namespace {

HttpRequest bearing(const std::string& secret) {
    HttpRequest r;
    r.method = "GET";
    r.authorization = "Bearer " + secret;
    return r;
}

TEST(KnownPlayersTest, AKnownSecretIsItsPlayersAndEveryOtherIsStillRefused) {
    Secrets::initialise();
    const std::unique_ptr<Storage> storage = StorageFactory::open("sqlite::memory:");
    const std::string annSecret(64, 'a'), bobSecret(64, 'b');
    storage->createPlayer({"ann", Secrets::hashSecret(annSecret), "", 0});
    storage->createPlayer({"bob", Secrets::hashSecret(bobSecret), "", 0});
    KnownPlayers known(2);
    for (int again = 0; again < 2; ++again) {
        const std::optional<PlayerRow> ann = Authenticator::playerId(*storage, bearing(annSecret), known);
        ASSERT_TRUE(ann);
        EXPECT_EQ(ann->id, "ann");
        EXPECT_EQ(known.size(), 1u);
    }
    std::string nearly = annSecret;
    nearly.back() = 'b';
    HttpRequest basic = bearing(annSecret);
    basic.authorization = "Basic " + annSecret;
    for (const HttpRequest& refused :
         {bearing(nearly), bearing(annSecret.substr(1)), bearing(""), bearing(std::string(200, 'a')), basic})
        EXPECT_FALSE(Authenticator::playerId(*storage, refused, known)) << refused.authorization;
    EXPECT_EQ(known.size(), 1u) << "a refused secret was remembered";

    EXPECT_EQ(Authenticator::playerId(*storage, bearing(bobSecret), known)->id, "bob");
    EXPECT_EQ(known.size(), 2u);
    // Full: it starts afresh, and a player is looked up again.
    known.remember(Secrets::hashSecret("third"), "cid");
    EXPECT_EQ(known.size(), 1u);
    EXPECT_EQ(Authenticator::playerId(*storage, bearing(annSecret), known)->id, "ann");
}

} // namespace
