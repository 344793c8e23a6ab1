#pragma once
#include "replay/ReplayRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The replay file (.bvr): a four-byte mark, the format version, the length of the record and the record
// itself compressed in the zlib format. Anything damaged, cut short or of an unknown version is refused
// with a reason. Files of the first version, whose turns were the changed bits of each frame's angle,
// still read: their turns are coded anew.
class ReplayFile {
  public:
    static constexpr std::uint16_t FORMAT_VERSION = 2;
    static constexpr std::uint16_t FIRST_VERSION = 1;
    static constexpr char MAGIC[4] = {'B', 'V', 'R', 'P'};
    // No round comes near this; a larger length announced in a file is damage, not a round.
    static constexpr std::uint32_t MAX_RECORD_BYTES = 16u << 20;

    static std::vector<std::uint8_t> encode(const ReplayRecord& record);
    static bool decode(const std::vector<std::uint8_t>& bytes, ReplayRecord& record, std::string& error);

    static bool write(const std::string& path, const ReplayRecord& record, std::string& error);
    static bool read(const std::string& path, ReplayRecord& record, std::string& error);
};
