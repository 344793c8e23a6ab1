#include "app/GlobalProfile.h"
#include "app/Push.h"
#include "app/PushPayloads.h"
#include "spikes/CoinManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t SEED = 20261223;
constexpr int INPUTS = 1'000'000;
constexpr std::size_t MAX_INPUT_BYTES = 4096;

// Pieces that move a mutation toward the interesting places of a nested payload.
const std::vector<std::string> TOKENS = {
    "{",
    "}",
    "[",
    "]",
    ":",
    ",",
    "\"",
    "\\",
    "\\\"",
    "\\\\\\\"",
    "rawPayload",
    "custom",
    "\"i\"",
    "\"a\"",
    "rubies",
    "50",
    "-1",
    "1e308",
    "18446744073709551616",
    "0.5",
    "null",
    "true",
    "\\u0000",
    "\xFF",
    "\xC3",
    "\n",
    " ",
    "{\"rubies\":",
    "\"custom\":\"{",
    "}\"}",
    std::string(1, '\0'),
};

class Mutator {
  public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    std::string mutate(std::string s) {
        const int steps = 1 + pick(4);
        for (int i = 0; i < steps; ++i)
            step(s);
        if (s.size() > MAX_INPUT_BYTES) s.resize(MAX_INPUT_BYTES);
        return s;
    }

  private:
    std::size_t pick(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    void step(std::string& s) {
        const std::size_t at = pick(s.size() + 1);
        switch (pick(6)) {
        case 0: // flip a bit
            if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1 << pick(8));
            break;
        case 1: // a random byte
            s.insert(at, 1, static_cast<char>(pick(256)));
            break;
        case 2: // cut a stretch
            if (!s.empty()) s.erase(at < s.size() ? at : s.size() - 1, 1 + pick(16));
            break;
        case 3: // a structural token
            s.insert(at, TOKENS[pick(TOKENS.size())]);
            break;
        case 4: // repeat a stretch, which nests and lengthens
            if (!s.empty() && at < s.size()) s.insert(pick(s.size()), s.substr(at, 1 + pick(32)));
            break;
        default: // change a digit, which moves the coin count
            for (std::size_t i = 0; i < s.size(); ++i) {
                const std::size_t k = (at + i) % s.size();
                if (s[k] >= '0' && s[k] <= '9') {
                    s[k] = static_cast<char>('0' + pick(10));
                    break;
                }
            }
        }
    }

    std::mt19937_64 random_;
};

// Sends the debug output to /dev/null for as long as it lives, whichever way the test leaves.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDERR_FILENO);
            close(devNull);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

std::vector<std::string> seeds() {
    return {giftPayload("fuzz-gift", 50), nestedPayload({{"a", {{"rubies", 3}}}}),
            nestedPayload({{"i", "g"}, {"a", {{"rubies", 999999}}}}), nestedPayload({{"i", "no-data"}}),
            R"({"rawPayload":"{\"custom\":\"{\\\"i\\\":\\\"x\\\",\\\"a\\\":{\\\"rubies\\\":5}}\"}"})"};
}

// A million mutated payloads: none may crash or hang the reader, none that is not JSON at all may pay,
// no payment exceeds the largest gift, a paid gift with an identifier never pays twice, and the coin
// balance is exactly the sum of what was paid.
TEST(PushPayloadFuzz, millionMutatedPayloadsNeverPayWrongly) {
    GlobalProfile::open("");
    Push& push = Push::getInstance();
    Mutator mutator(SEED);
    const std::vector<std::string> corpus = seeds();
    std::int64_t paidTotal = 0;
    int paying = 0;
    // The reader's complaints would be a million lines; they go nowhere while it runs.
    const QuietStderr quiet;
    for (int n = 0; n < INPUTS; ++n) {
        const std::string input = mutator.mutate(corpus[static_cast<std::size_t>(n) % corpus.size()]);
        const std::int64_t paid = push.handlePayload(input);
        if (paid == 0) continue;
        ++paying;
        paidTotal += paid;
        ASSERT_TRUE(nlohmann::json::accept(input)) << "a payload that is not JSON paid " << paid;
        ASSERT_GT(paid, 0);
        ASSERT_LE(paid, Push::MAX_GIFT_COINS);
        const std::optional<Push::Gift> gift = Push::parseGift(input);
        ASSERT_TRUE(gift.has_value());
        if (gift->id) {
            ASSERT_EQ(push.handlePayload(input), 0) << "a gift with an identifier paid twice";
        }
    }
    EXPECT_EQ(static_cast<std::int64_t>(CoinManager::getInstance().getCoins()), paidTotal);
    // The mutations must reach the paying paths too, or the test proves nothing.
    EXPECT_GT(paying, 100);
    GlobalProfile::open("");
}

} // namespace
