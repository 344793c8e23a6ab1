// Servers that answer the sign-in badly: a 5xx, text that is not JSON, JSON without a secret, JSON nested
// past the limit, nothing at all within the timeout. The player stays signed out, nothing is kept in the
// profile, and a round starts at once on a local seed.
#include "platform/services/OnlineGameServices.h"

#include "support/OneShotServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string answer(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(OnlineBadServer, aSignInAnsweredBadlyLeavesThePlayerSignedOutAndKeepsNothing) {
    struct Case {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        {"a 5xx", answer("503 Service Unavailable", R"({"error": "busy"})")},
        {"not JSON", answer("201 Created", "<html>hello</html>")},
        {"no secret", answer("201 Created", R"({"id": "abc"})")},
        {"a secret that is no text", answer("201 Created", R"({"id": "abc", "secret": 12})")},
        {"nested past the limit", answer("201 Created", std::string(40, '[') + std::string(40, ']'))},
        {"no answer", ""},
    };
    const fs::path profile =
        fs::temp_directory_path() / ("brimvex-bad-server-" + std::to_string(::getpid()) + ".db");
    for (const Case& c : cases) {
        fs::remove(profile);
        OneShotServer server(c.reply);
        const std::string address = server.url().substr(0, server.url().size() - 1);
        {
            pf::OnlineGameServices services(address, profile.string(), pf::HttpClient::makeSystem());
            services.signIn();
            services.prepareRound(0);
            // Past the answer, or past a while of silence.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
            while (std::chrono::steady_clock::now() < until) {
                services.tick();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_FALSE(services.isSignedIn()) << c.name;
            EXPECT_FALSE(services.takeRoundSeed(0)) << c.name;
        }
        EXPECT_FALSE(pf::OnlineStore(profile.string()).player(address)) << c.name;
    }
    fs::remove(profile);
}

} // namespace
