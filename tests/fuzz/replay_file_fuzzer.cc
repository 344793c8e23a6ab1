// libFuzzer target for the replay file reader (built with -DBRIMVEX_FUZZ=ON, run by `make fuzz`). The input
// is the record inside a file: the harness compresses it and puts the file's header before it, so the
// fuzzer works on the record's own fields instead of on zlib's checksums. The first input byte picks the
// format version and whether bytes follow the compressed record. It aborts when a file with trailing bytes
// reads, when a record that reads does not write back to the same record, or when a record's text is not
// UTF-8 (a JSON line of it would then throw).
#include "platform/storage/Utf8Text.h"
#include "replay/ReplayFile.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

constexpr std::uint8_t FIRST_VERSION_BIT = 1, TRAILING_BIT = 2;

void put(std::vector<std::uint8_t>& out, std::uint64_t value, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::uint8_t* payload = data + 1;
    const std::size_t payloadSize = size - 1;
    uLongf packedSize = compressBound(static_cast<uLong>(payloadSize));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, payload, static_cast<uLong>(payloadSize), Z_BEST_SPEED) != Z_OK)
        return 0;
    packed.resize(packedSize);

    std::vector<std::uint8_t> file(std::begin(ReplayFile::MAGIC), std::end(ReplayFile::MAGIC));
    put(file, (mode & FIRST_VERSION_BIT) ? ReplayFile::FIRST_VERSION : ReplayFile::FORMAT_VERSION, 2);
    put(file, payloadSize, 4);
    file.insert(file.end(), packed.begin(), packed.end());
    if (mode & TRAILING_BIT) file.push_back(mode);

    ReplayRecord record;
    std::string error;
    if (!ReplayFile::decode(file, record, error)) return 0;
    if (mode & TRAILING_BIT) std::abort();
    if (!pf::Utf8Text::isValid(record.gameVersion)) std::abort();
    // What reads must write back to itself.
    ReplayRecord again;
    if (!ReplayFile::decode(ReplayFile::encode(record), again, error) || !(again == record)) std::abort();
    // The check line's text: strict dumping throws on text that is not UTF-8.
    (void)nlohmann::json{{"gameVersion", record.gameVersion}}.dump();
    return 0;
}
