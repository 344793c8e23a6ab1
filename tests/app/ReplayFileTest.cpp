// The replay file: what is written reads back the same; a damaged, cut or foreign file is refused; and the
// command line refuses such a file with one line and status 1.
#include "support/CommandOutput.h"
#include "app/ReplayFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

ReplayRecord sampleRecord() {
    ReplayRecord r;
    r.gameVersion = "1.0.7";
    r.level = 3;
    r.fps = 60;
    r.seed = 0x1234'5678'9abc'def0ull;
    r.startAngle = 0x3fe0'0000'0000'0000ull; // 0.5
    r.ballAtCentre = false;
    r.openingScore = 17;
    r.bonusDelay = 2;
    r.maxBonuses = 3;
    r.secondChance = ReplayRecord::SecondChance{700, true, 0xbff0'0000'0000'0000ull};
    r.score = 42;
    r.reward = 9;
    // Still frames, small and full-width changes.
    for (std::uint64_t t :
         {0ull, 0ull, 1ull, 127ull, 128ull, 0xffff'ffff'ffff'ffffull, 0x0008'0000'0000'0001ull}) {
        r.appendTurn(t);
        ++r.frames;
    }
    return r;
}

TEST(ReplayFile, aRecordReadsBackExactlyAndItsTurnsInOrder) {
    const ReplayRecord r = sampleRecord();
    ReplayRecord back;
    std::string error;
    ASSERT_TRUE(ReplayFile::decode(ReplayFile::encode(r), back, error)) << error;
    EXPECT_EQ(back, r);
    TurnReader turns(back.turns);
    std::uint64_t t = 0;
    for (std::uint64_t want :
         {0ull, 0ull, 1ull, 127ull, 128ull, 0xffff'ffff'ffff'ffffull, 0x0008'0000'0000'0001ull}) {
        ASSERT_TRUE(turns.next(t));
        EXPECT_EQ(t, want);
    }
    EXPECT_TRUE(turns.atEnd());
    // A still frame costs one byte of the stream, a full-width change ten.
    EXPECT_EQ(r.turns.size(), 1u + 1 + 1 + 1 + 2 + 10 + 8);
}

TEST(ReplayFile, startsWithItsMarkAndVersionAndHoldsAZlibStream) {
    const std::vector<std::uint8_t> bytes = ReplayFile::encode(sampleRecord());
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "BVRP");
    EXPECT_EQ(bytes[4] | bytes[5] << 8, ReplayFile::FORMAT_VERSION);
    // RFC 1950: CMF 0x78 (deflate, 32 KiB window) and a header check that divides by 31.
    EXPECT_EQ(bytes[10], 0x78);
    EXPECT_EQ((bytes[10] * 256 + bytes[11]) % 31, 0);
}

struct Damage {
    const char* what;
    void (*apply)(std::vector<std::uint8_t>&);
    const char* reason;
};

const Damage DAMAGES[] = {
    {"another mark", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }, "not a replay file"},
    {"a later format version", [](std::vector<std::uint8_t>& b) { b[4] = 2; }, "version 2 is not known"},
    {"an announced length far too long", [](std::vector<std::uint8_t>& b) { b[9] = 0x7f; }, "damaged"},
    {"a length one short", [](std::vector<std::uint8_t>& b) { --b[6]; }, "damaged"},
    {"a flipped byte in the stream", [](std::vector<std::uint8_t>& b) { b[b.size() / 2 + 6] ^= 0x5a; },
     "damaged"},
    {"the end cut off", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 5); }, "damaged"},
    {"only the header", [](std::vector<std::uint8_t>& b) { b.resize(10); }, "damaged"},
    {"nothing at all", [](std::vector<std::uint8_t>& b) { b.clear(); }, "not a replay file"},
};

TEST(ReplayFile, refusesEveryKindOfDamageWithItsReason) {
    for (const Damage& d : DAMAGES) {
        std::vector<std::uint8_t> bytes = ReplayFile::encode(sampleRecord());
        d.apply(bytes);
        ReplayRecord back;
        back.level = 99;
        std::string error;
        EXPECT_FALSE(ReplayFile::decode(bytes, back, error)) << d.what;
        EXPECT_NE(error.find(d.reason), std::string::npos) << d.what << ": " << error;
        EXPECT_EQ(back.level, 99u) << d.what << ": a refused file leaves the record as it was";
    }
}

TEST(ReplayFile, aRecordWhoseTurnsDoNotMatchItsFramesIsRefused) {
    ReplayRecord r = sampleRecord();
    ++r.frames;
    ReplayRecord back;
    std::string error;
    EXPECT_FALSE(ReplayFile::decode(ReplayFile::encode(r), back, error));
    EXPECT_NE(error.find("frame count"), std::string::npos) << error;
}

std::string run(const std::string& args, int& status) {
    const CommandOutput c = runCommand(std::string(BRIMVEX_BINARY) + " " + args + " 2>&1");
    status = c.status;
    return c.out;
}

TEST(ReplayCheckCommand, refusesAForeignVersionAndADamagedFileWithOneLineAndStatusOne) {
    const fs::path dir = fs::temp_directory_path() / ("brimvex-replay-refuse-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::uint8_t> foreign = ReplayFile::encode(sampleRecord());
    foreign[4] = 9;
    std::vector<std::uint8_t> damaged = ReplayFile::encode(sampleRecord());
    damaged.resize(damaged.size() - 3);
    for (const auto& [name, bytes] : {std::pair{"foreign.bvr", foreign}, std::pair{"damaged.bvr", damaged}}) {
        const fs::path file = dir / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        int status = 0;
        const std::string out = run("replay --check " + file.string(), status);
        EXPECT_EQ(status, 1) << name << ": " << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << name << ": " << out;
        EXPECT_NE(out.find(name), std::string::npos) << out;
    }
    fs::remove_all(dir);
}

} // namespace
