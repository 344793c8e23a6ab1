// Records played again inside the test's process, on several threads at once, by the verifier the server
// uses by default: each ends as it does one at a time, and an honest round as its record says.
#include "InProcessVerifier.h"
#include "ServerContext.h"
#include "ServerSetup.h"
#include "support/Rounds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace {

constexpr auto TIMEOUT = std::chrono::seconds(60);

std::string gameData() {
    return (std::filesystem::path(BRIMVEX_BINARY).parent_path() / "res").string();
}

bool sameOutcome(const std::optional<ReplayOutcome>& a, const std::optional<ReplayOutcome>& b) {
    if (!a || !b) return !a && !b;
    return a->score == b->score && a->frames == b->frames && a->reward == b->reward &&
           a->secondChanceAccepted == b->secondChanceAccepted && a->secondChanceFrame == b->secondChanceFrame;
}

class InProcessVerifierTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ServerContext context;
        std::string error;
        ASSERT_TRUE(ServerSetup::readLevels(gameData(), context, error)) << error;
        // Rounds of every level, and one whose turns were changed (it ends otherwise than recorded, the
        // same way every time).
        const struct {
            unsigned level;
            std::uint64_t seed;
        } rounds[] = {{0, 11}, {1, 12}, {2, 13}, {3, 14}, {4, 15}, {5, 16}, {6, 17}, {0, 18}};
        for (const auto& r : rounds) {
            const Rounds::Made made = Rounds::play(r.level, r.seed, 3);
            ASSERT_TRUE(made.error.empty()) << made.error;
            records_.push_back(made.bytes);
            claims_.push_back(made.record);
        }
        records_.push_back(Rounds::encode(turnedFromFrame20(claims_.front())));
        claims_.push_back(claims_.front());
    }

    // From its twentieth frame on, the figure stands a quarter turn away from where it was played.
    static ReplayRecord turnedFromFrame20(ReplayRecord record) {
        std::vector<std::uint64_t> angles;
        TurnReader reader(record);
        for (std::uint64_t a = 0; reader.next(a);)
            angles.push_back(a);
        for (std::size_t i = 20; i < angles.size(); ++i) {
            double angle = 0;
            std::memcpy(&angle, &angles[i], sizeof angle);
            angle += 1.5707963267948966;
            std::memcpy(&angles[i], &angle, sizeof angle);
        }
        TurnWriter writer;
        writer.start(record.startAngle);
        record.turns.clear();
        for (std::uint64_t a : angles)
            writer.write(a, record.turns);
        return record;
    }

    static inline std::vector<std::vector<std::uint8_t>> records_;
    static inline std::vector<ReplayRecord> claims_;
};

TEST_F(InProcessVerifierTest, AnHonestRoundEndsAsItsRecordSays) {
    InProcessVerifier verifier(TIMEOUT);
    for (std::size_t i = 0; i + 1 < records_.size(); ++i) {
        std::string error;
        const std::optional<ReplayOutcome> played = verifier.replay(records_[i], error);
        ASSERT_TRUE(played) << error;
        EXPECT_EQ(played->score, claims_[i].score) << i;
        EXPECT_EQ(played->frames, claims_[i].frames) << i;
        EXPECT_EQ(played->reward, claims_[i].reward) << i;
    }
    std::string error;
    const std::optional<ReplayOutcome> turned = verifier.replay(records_.back(), error);
    ASSERT_TRUE(turned) << error;
    EXPECT_FALSE(turned->frames == claims_.back().frames && turned->score == claims_.back().score);
}

TEST_F(InProcessVerifierTest, SeveralChecksAtOnceEndAsOneAtATime) {
    InProcessVerifier verifier(TIMEOUT);
    std::vector<std::optional<ReplayOutcome>> alone;
    for (const auto& bytes : records_) {
        std::string error;
        alone.push_back(verifier.replay(bytes, error));
        ASSERT_TRUE(alone.back()) << error;
    }
    // Each thread checks every record three times over, starting at a record of its own, so that the
    // threads play different rounds at the same moment.
    constexpr unsigned THREADS = 4, PASSES = 3;
    std::vector<std::vector<std::optional<ReplayOutcome>>> seen(THREADS);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (unsigned k = 0; k < PASSES * records_.size(); ++k) {
                std::string error;
                seen[t].push_back(verifier.replay(records_[(t + k) % records_.size()], error));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (unsigned t = 0; t < THREADS; ++t) {
        ASSERT_EQ(seen[t].size(), PASSES * records_.size());
        for (unsigned k = 0; k < seen[t].size(); ++k)
            EXPECT_TRUE(sameOutcome(seen[t][k], alone[(t + k) % records_.size()]))
                << "thread " << t << ", check " << k;
    }
}

TEST_F(InProcessVerifierTest, ARecordOfNoLevelOrNoRecordIsNoOutcome) {
    InProcessVerifier verifier(TIMEOUT);
    ReplayRecord nowhere = claims_.front();
    nowhere.level = 999;
    std::string error;
    EXPECT_FALSE(verifier.replay(Rounds::encode(nowhere), error));
    EXPECT_NE(error.find("no level 999"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(verifier.replay({1, 2, 3}, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
