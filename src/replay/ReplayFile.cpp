/*
 * Turns a ReplayRecord into file bytes and back. Going out, the fields are laid out in a fixed
 * order, compressed, and put behind a plain header with the mark, the format version and the
 * unpacked length. Coming in, the header is checked first, the payload is unpacked and its fields
 * are read in the same order; then old turns are recoded and the turns counted against the frames.
 * The caller's record is replaced only on success.
 */
#include "replay/ReplayFile.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>

namespace {

// The mark, two bytes of version and four of unpacked length: 4 + 2 + 4 = 10 bytes, after which
// the compressed data starts.
constexpr std::size_t HEADER_BYTES = sizeof(ReplayFile::MAGIC) + 2 + 4;
// These values are stored in the file, and parsePayload refuses anything above ACCEPTED, so it
// must stay the highest.
constexpr std::uint8_t NO_SECOND_CHANCE = 0, DECLINED = 1, ACCEPTED = 2;
constexpr unsigned BYTE_BITS = 8;
constexpr unsigned VARINT_BITS = 7;
constexpr std::uint8_t VARINT_MORE = 0x80;
constexpr std::uint8_t VARINT_MASK = 0x7f;
constexpr unsigned MAX_VARINT_SHIFT = 63;
constexpr std::size_t MAX_VERSION_TEXT = 255;

class Writer {
  public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    // Low bytes go first whatever the machine's byte order: 0x0102 in two bytes becomes 02 01.
    // Higher bytes beyond the given count are dropped.
    template <class T> void put(T value, unsigned bytes) {
        const auto v = static_cast<std::uint64_t>(value);
        for (unsigned i = 0; i < bytes; ++i)
            out_.push_back(static_cast<std::uint8_t>(v >> (BYTE_BITS * i)));
    }
    void put(const std::vector<std::uint8_t>& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

  private:
    std::vector<std::uint8_t>& out_;
};

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    template <class T>
    requires std::is_arithmetic_v<T>
    bool get(T& value, unsigned bytes) {
        // The position never passes the size, so the subtraction cannot wrap; a refused read
        // leaves value and position as they were.
        if (size_ - pos_ < bytes) return false;
        std::uint64_t v = 0;
        for (unsigned i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(data_[pos_++]) << (BYTE_BITS * i);
        value = static_cast<T>(v);
        return true;
    }
    bool getBytes(std::vector<std::uint8_t>& out, std::size_t bytes) {
        if (size_ - pos_ < bytes) return false;
        out.assign(data_ + pos_, data_ + pos_ + bytes);
        pos_ += bytes;
        return true;
    }
    bool atEnd() const { return pos_ == size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

std::vector<std::uint8_t> payloadOf(const ReplayRecord& r) {
    std::vector<std::uint8_t> out;
    Writer w(out);
    // The length is stored in one byte, so a longer version text is cut to 255 bytes.
    const std::string version = r.gameVersion.substr(0, MAX_VERSION_TEXT);
    w.put(version.size(), 1);
    out.insert(out.end(), version.begin(), version.end());
    w.put(r.level, 4);
    w.put(r.fps, 4);
    w.put(r.seed, 8);
    w.put(r.startAngle, 8);
    w.put(r.ballAtCentre ? 1 : 0, 1);
    w.put(r.openingScore, 4);
    w.put(r.bonusDelay, 4);
    w.put(r.maxBonuses, 4);
    w.put(!r.secondChance ? NO_SECOND_CHANCE : r.secondChance->accepted ? ACCEPTED : DECLINED, 1);
    // Without a second chance the frame and angle are written as zeros, so the layout stays fixed:
    // 67 bytes besides the version text and the turns.
    w.put(r.secondChance ? r.secondChance->frame : 0u, 4);
    w.put(r.secondChance ? r.secondChance->angle : 0, 8);
    w.put(r.score, 4);
    w.put(r.frames, 4);
    w.put(r.reward, 4);
    w.put(r.turns.size(), 4);
    w.put(r.turns);
    return out;
}

// The first version's stream: each frame's angle bits exclusive-or the last frame's (from the start angle,
// and from the second chance's angle once play resumed), as variable-length numbers.
bool recodeFirstVersionTurns(ReplayRecord& r) {
    std::vector<std::uint8_t> recoded;
    recoded.reserve(r.turns.size());
    TurnWriter writer;
    writer.start(r.startAngle);
    std::size_t pos = 0;
    for (std::uint32_t frame = 0; pos < r.turns.size(); ++frame) {
        // The base changes before this frame's turn is applied, at the same index where
        // TurnReader::next changes its own, so the new stream gives back the same angles.
        if (r.secondChance && frame == r.secondChance->frame) writer.start(r.secondChance->angle);
        std::uint64_t turn = 0;
        bool complete = false;
        // Seven bits per byte, lowest group first: 0x85 0x01 gives 5 + (1 << 7) = 133. Data that
        // runs out, or a tenth byte that still announces more, leaves the number incomplete.
        for (unsigned shift = 0; pos < r.turns.size() && shift <= MAX_VARINT_SHIFT; shift += VARINT_BITS) {
            const std::uint8_t byte = r.turns[pos++];
            turn |= static_cast<std::uint64_t>(byte & VARINT_MASK) << shift;
            if (!(byte & VARINT_MORE)) {
                complete = true;
                break;
            }
        }
        if (!complete) return false;
        writer.write(writer.last() ^ turn, recoded);
    }
    r.turns = std::move(recoded);
    return true;
}

bool parsePayload(const std::vector<std::uint8_t>& payload, std::uint16_t formatVersion, ReplayRecord& r,
                  std::string& error) {
    Reader in(payload.data(), payload.size());
    std::size_t versionBytes = 0;
    std::vector<std::uint8_t> version;
    std::uint8_t chance = 0, atCentre = 0;
    ReplayRecord::SecondChance sc;
    std::uint32_t turnBytes = 0;
    // The order and widths must mirror payloadOf. The chain stops at the first failed read, and
    // getBytes checks an announced length against what is left before it copies.
    const bool complete =
        in.get(versionBytes, 1) && in.getBytes(version, versionBytes) && in.get(r.level, 4) &&
        in.get(r.fps, 4) && in.get(r.seed, 8) && in.get(r.startAngle, 8) && in.get(atCentre, 1) &&
        in.get(r.openingScore, 4) && in.get(r.bonusDelay, 4) && in.get(r.maxBonuses, 4) &&
        in.get(chance, 1) && in.get(sc.frame, 4) && in.get(sc.angle, 8) && in.get(r.score, 4) &&
        in.get(r.frames, 4) && in.get(r.reward, 4) && in.get(turnBytes, 4) && in.getBytes(r.turns, turnBytes);
    if (!complete || !in.atEnd() || chance > ACCEPTED || atCentre > 1) {
        error = "the record inside is damaged";
        return false;
    }
    r.gameVersion.assign(version.begin(), version.end());
    r.ballAtCentre = atCentre == 1;
    // Set before the turns are looked at, since both the recoding and TurnReader switch their base
    // angle at the second chance.
    if (chance != NO_SECOND_CHANCE) {
        sc.accepted = chance == ACCEPTED;
        r.secondChance = sc;
    }
    if (formatVersion == ReplayFile::FIRST_VERSION && !recodeFirstVersionTurns(r)) {
        error = "the record's turns are cut short";
        return false;
    }
    // The stream must hold exactly one turn per frame.
    TurnReader turns(r);
    std::uint64_t turn = 0;
    std::uint32_t count = 0;
    while (!turns.atEnd()) {
        if (!turns.next(turn)) break;
        ++count;
    }
    if (!turns.atEnd() || count != r.frames) {
        error = "the record's turns do not match its frame count";
        return false;
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> ReplayFile::encode(const ReplayRecord& record) {
    const std::vector<std::uint8_t> payload = payloadOf(record);
    // compressBound gives the worst-case size; compress2 then sets packedSize to the bytes really
    // used, and the resize drops the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, payload.data(), static_cast<uLong>(payload.size()),
              Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    std::vector<std::uint8_t> out(std::begin(MAGIC), std::end(MAGIC));
    Writer w(out);
    w.put(FORMAT_VERSION, 2);
    w.put(payload.size(), 4);
    w.put(packed);
    return out;
}

bool ReplayFile::decode(const std::vector<std::uint8_t>& bytes, ReplayRecord& record, std::string& error) {
    if (bytes.size() < HEADER_BYTES || std::memcmp(bytes.data(), MAGIC, sizeof(MAGIC)) != 0) {
        error = "not a replay file";
        return false;
    }
    Reader header(bytes.data() + sizeof(MAGIC), HEADER_BYTES - sizeof(MAGIC));
    std::uint16_t version = 0;
    std::uint32_t size = 0;
    header.get(version, 2);
    header.get(size, 4);
    if (version != FORMAT_VERSION && version != FIRST_VERSION) {
        error = "replay format version " + std::to_string(version) + " is not known (this game reads " +
                std::to_string(FIRST_VERSION) + " to " + std::to_string(FORMAT_VERSION) + ")";
        return false;
    }
    // Checked before the buffer is made, so a damaged length cannot ask for more than 16 MiB.
    if (size > MAX_RECORD_BYTES) {
        error = "the file is damaged (it announces a record of " + std::to_string(size) + " bytes)";
        return false;
    }
    std::vector<std::uint8_t> payload(size);
    uLongf unpacked = size;
    const int status = uncompress(payload.data(), &unpacked, bytes.data() + HEADER_BYTES,
                                  static_cast<uLong>(bytes.size() - HEADER_BYTES));
    // uncompress fails when the data would overflow the buffer but can succeed with fewer bytes
    // than announced, hence the second comparison.
    if (status != Z_OK || unpacked != size) {
        error = "the file is damaged (its compressed record does not unpack)";
        return false;
    }
    // Parsing fills fields before it can fail, so it works on a local record and leaves the
    // caller's untouched on refusal.
    ReplayRecord parsed;
    if (!parsePayload(payload, version, parsed, error)) return false;
    record = std::move(parsed);
    return true;
}

bool ReplayFile::write(const std::string& path, const ReplayRecord& record, std::string& error) {
    const std::vector<std::uint8_t> bytes = encode(record);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late failure shows in the test below, as does a
    // failure to open.
    out.close();
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

bool ReplayFile::read(const std::string& path, ReplayRecord& record, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "'";
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return decode(bytes, record, error);
}
