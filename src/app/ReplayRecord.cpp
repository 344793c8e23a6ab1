/*
 * Packs each frame's turn into a variable-length number and reads it back: seven bits a byte,
 * lowest group first, with the top bit set on every byte but the last.
 */
#include "app/ReplayRecord.h"

namespace {
constexpr unsigned VARINT_BITS = 7;
constexpr std::uint8_t VARINT_MORE = 0x80;
constexpr std::uint8_t VARINT_MASK = 0x7f;
constexpr unsigned MAX_VARINT_SHIFT = 63;
} // namespace

void ReplayRecord::appendTurn(std::uint64_t turn) {
    std::uint64_t v = turn;
    while (v >= VARINT_MORE) {
        // The cast keeps the low eight bits: 300 becomes 0xAC, 0x02.
        turns.push_back(static_cast<std::uint8_t>(v | VARINT_MORE));
        v >>= VARINT_BITS;
    }
    turns.push_back(static_cast<std::uint8_t>(v));
}

bool TurnReader::next(std::uint64_t& turn) {
    std::uint64_t v = 0;
    for (unsigned shift = 0; pos_ < turns_.size() && shift <= MAX_VARINT_SHIFT; shift += VARINT_BITS) {
        const std::uint8_t byte = turns_[pos_++];
        v |= static_cast<std::uint64_t>(byte & VARINT_MASK) << shift;
        if (!(byte & VARINT_MORE)) {
            turn = v;
            return true;
        }
    }
    return false;
}
