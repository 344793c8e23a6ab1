// The replay file: what is written reads back the same; a damaged, cut or foreign file is refused; and the
// command line refuses such a file with one line and status 1.
#include "replay/ReplayFile.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

namespace fs = std::filesystem;

namespace {

// The bits of a double angle.
std::uint64_t bitsOf(double angle) {
    // Copying the bytes keeps the exact pattern, so angles are compared as integers, without
    // rounding and even where the bits are no number.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &angle, sizeof bits);
    return bits;
}

// The angles of the sample's frames: still, turned by whole steps (one, many, back), turned off the steps,
// turned across ±π where the display list wraps the angle, and then any bits at all.
std::vector<std::uint64_t> sampleAngles() {
    // About 0.00049 radians: 12800 of these steps make a full turn.
    const double step = std::numbers::pi / 400 / 16;
    std::vector<std::uint64_t> a;
    double angle = 0.5;
    // Each call moves `angle`, so the offsets below add up from one frame to the next rather than
    // all starting at 0.5.
    auto add = [&](double to) {
        angle = to;
        a.push_back(bitsOf(angle));
    };
    add(angle);
    add(angle);
    add(angle + step);
    add(angle + 250 * step);
    add(angle - 3 * step);
    add(angle + 0.123456789);
    // Half a step short of π. The seven steps added next pass π by six and a half, and the
    // remainder brings the angle round to six and a half steps above −π.
    add(std::numbers::pi - step / 2);
    add(std::remainder(angle + 7 * step, 2 * std::numbers::pi));
    // As doubles these two are a NaN and a subnormal. They are pushed as raw bits since no
    // arithmetic leads to them, and a NaN would not even equal itself if compared as a double.
    a.push_back(0xffff'ffff'ffff'ffffull);
    a.push_back(0x0008'0000'0000'0001ull);
    return a;
}

ReplayRecord sampleRecord() {
    ReplayRecord r;
    r.gameVersion = "1.0.7";
    r.level = 3;
    r.fps = 60;
    r.seed = 0x1234'5678'9abc'def0ull;
    r.startAngle = bitsOf(0.5);
    r.ballAtCentre = false;
    r.openingScore = 17;
    r.bonusDelay = 2;
    r.maxBonuses = 3;
    r.score = 42;
    r.reward = 9;
    // The writer codes each angle against the one before it, so it needs the starting angle before
    // the first write.
    TurnWriter writer;
    writer.start(r.startAngle);
    for (std::uint64_t angle : sampleAngles()) {
        writer.write(angle, r.turns);
        // Counted by hand beside the writer, which sees only the turn bytes. The count must match
        // the frames held in them, or decoding refuses the record.
        ++r.frames;
    }
    // Play resumed after the last frame at another angle; the frames after it are coded from there.
    r.secondChance = ReplayRecord::SecondChance{r.frames, true, bitsOf(-1.0)};
    // Starting again makes −1.0 the angle to code from, so the first resumed frame counts as
    // still. The sample has ten frames before this point and two after it, twelve in all.
    writer.start(r.secondChance->angle);
    for (std::uint64_t angle : {bitsOf(-1.0), bitsOf(-1.0 + std::numbers::pi / 400 / 16)}) {
        writer.write(angle, r.turns);
        ++r.frames;
    }
    return r;
}

// Reads the angles until the reader has no more, then expects no bytes left over. The check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value.
std::vector<std::uint64_t> anglesOf(const ReplayRecord& r) {
    std::vector<std::uint64_t> angles;
    TurnReader turns(r);
    for (std::uint64_t a = 0; turns.next(a);)
        angles.push_back(a);
    EXPECT_TRUE(turns.atEnd());
    return angles;
}

TEST(ReplayFile, aRecordReadsBackExactlyAndItsAnglesInOrder) {
    const ReplayRecord r = sampleRecord();
    ReplayRecord back;
    std::string error;
    ASSERT_TRUE(ReplayFile::decode(ReplayFile::encode(r), back, error)) << error;
    EXPECT_EQ(back, r);
    std::vector<std::uint64_t> want = sampleAngles();
    want.push_back(bitsOf(-1.0));
    want.push_back(bitsOf(-1.0 + std::numbers::pi / 400 / 16));
    EXPECT_EQ(anglesOf(back), want);
}

TEST(ReplayFile, aStillFrameCostsOneByteAndSoDoesASteadyTurnBySteps) {
    const double step = std::numbers::pi / 400 / 16;
    TurnWriter writer;
    writer.start(bitsOf(0.25));
    // Both runs go through one writer without a new start: the still run ends at 0.25, just where
    // the steady one begins.
    std::vector<std::uint8_t> still, steady;
    for (int f = 0; f < 100; ++f)
        writer.write(bitsOf(0.25), still);
    double angle = 0.25;
    for (int f = 0; f < 100; ++f) {
        // The additions round a little each time, so the angle drifts off exact multiples of the
        // step, and a frame must still fit one byte. A hundred frames turn about 0.44 radians,
        // well short of π.
        angle += 9 * step; // a finger going 9/16 of a point a frame
        writer.write(bitsOf(angle), steady);
    }
    EXPECT_EQ(still.size(), 100u);
    EXPECT_EQ(steady.size(), 100u);
}

TEST(ReplayFile, aFileOfTheFirstVersionStillReads) {
    // The first version: the same header and fields, and each frame the bits that changed since the last.
    const ReplayRecord want = sampleRecord();
    const std::vector<std::uint64_t> angles = anglesOf(want);
    std::vector<std::uint8_t> payload;
    // Writes the lowest byte first, whatever the machine's own order: put(3, 4) gives 03 00 00 00.
    auto put = [&payload](std::uint64_t v, unsigned bytes) {
        for (unsigned i = 0; i < bytes; ++i)
            payload.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The text is stored as a length byte and its characters, without a closing zero. The fields
    // after it have no marks between them, so their order and widths are the format.
    put(want.gameVersion.size(), 1);
    payload.insert(payload.end(), want.gameVersion.begin(), want.gameVersion.end());
    put(want.level, 4), put(want.fps, 4), put(want.seed, 8), put(want.startAngle, 8), put(0, 1);
    put(want.openingScore, 4), put(want.bonusDelay, 4), put(want.maxBonuses, 4);
    put(2, 1), put(want.secondChance->frame, 4), put(want.secondChance->angle, 8);
    put(want.score, 4), put(want.frames, 4), put(want.reward, 4);
    std::vector<std::uint8_t> turns;
    std::uint64_t last = want.startAngle;
    for (std::size_t f = 0; f < angles.size(); ++f) {
        // The frame number is the index of the first frame after play resumed, so the switch has
        // to come before that frame's difference is taken.
        if (f == want.secondChance->frame) last = want.secondChance->angle;
        // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes
        // 0xac 0x02. The test comes after the push, so an unchanged angle still writes one zero
        // byte.
        for (std::uint64_t v = angles[f] ^ last;; v >>= 7) {
            turns.push_back(static_cast<std::uint8_t>(v < 0x80 ? v : (v & 0x7f) | 0x80));
            if (v < 0x80) break;
        }
        last = angles[f];
    }
    put(turns.size(), 4);
    payload.insert(payload.end(), turns.begin(), turns.end());
    // Goes into compress as the room available and comes out as the size used, which is why the
    // file is resized a second time afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
    // The header is ten bytes: the mark, the version in two, then the unpacked payload length in
    // four, lowest byte first. The stream starts at offset 10.
    std::vector<std::uint8_t> file = {'B', 'V', 'R', 'P', 1, 0};
    file.resize(10 + packedSize);
    for (unsigned i = 0; i < 4; ++i)
        file[6 + i] = static_cast<std::uint8_t>(payload.size() >> (8 * i));
    ASSERT_EQ(compress(file.data() + 10, &packedSize, payload.data(), static_cast<uLong>(payload.size())),
              Z_OK);
    file.resize(10 + packedSize);

    ReplayRecord back;
    std::string error;
    ASSERT_TRUE(ReplayFile::decode(file, back, error)) << error;
    EXPECT_EQ(back, want) << "read back in the present coding";
    EXPECT_EQ(anglesOf(back), angles);
}

TEST(ReplayFile, startsWithItsMarkAndVersionAndHoldsAZlibStream) {
    const std::vector<std::uint8_t> bytes = ReplayFile::encode(sampleRecord());
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "BVRP");
    EXPECT_EQ(bytes[4] | bytes[5] << 8, ReplayFile::FORMAT_VERSION);
    // RFC 1950: CMF 0x78 (deflate, 32 KiB window) and a header check that divides by 31.
    EXPECT_EQ(bytes[10], 0x78);
    // For example 0x78 0x9c is 30876, which is 31 × 996.
    EXPECT_EQ((bytes[10] * 256 + bytes[11]) % 31, 0);
}

// `reason` is only a part of the expected message, looked up with find. The lambdas capture
// nothing, which lets them convert to the plain function pointer.
struct Damage {
    const char* what;
    void (*apply)(std::vector<std::uint8_t>&);
    const char* reason;
};

const Damage DAMAGES[] = {
    {"another mark", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }, "not a replay file"},
    {"a later format version", [](std::vector<std::uint8_t>& b) { b[4] = 3; }, "version 3 is not known"},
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
        // Encoded afresh for each row, so one damage never adds to another.
        std::vector<std::uint8_t> bytes = ReplayFile::encode(sampleRecord());
        d.apply(bytes);
        ReplayRecord back;
        // A value the sample does not have (its level is 3), so a decoder that filled in fields
        // before refusing would be noticed.
        back.level = 99;
        std::string error;
        EXPECT_FALSE(ReplayFile::decode(bytes, back, error)) << d.what;
        EXPECT_NE(error.find(d.reason), std::string::npos) << d.what << ": " << error;
        EXPECT_EQ(back.level, 99u) << d.what << ": a refused file leaves the record as it was";
    }
}

// The file is whole and unpacks cleanly, but its record claims thirteen frames while the turns
// hold twelve. Only comparing the two can catch that.
TEST(ReplayFile, aRecordWhoseTurnsDoNotMatchItsFramesIsRefused) {
    ReplayRecord r = sampleRecord();
    ++r.frames;
    ReplayRecord back;
    std::string error;
    EXPECT_FALSE(ReplayFile::decode(ReplayFile::encode(r), back, error));
    EXPECT_NE(error.find("frame count"), std::string::npos) << error;
}

// Joins the error stream to the output, so the count of lines below covers both.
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
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before the command opens it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        int status = 0;
        const std::string out = run("replay --check " + file.string(), status);
        EXPECT_EQ(status, 1) << name << ": " << out;
        // Counts line ends, so a message without a closing newline fails as well as one of two
        // lines.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << name << ": " << out;
        EXPECT_NE(out.find(name), std::string::npos) << out;
    }
    fs::remove_all(dir);
}

} // namespace
