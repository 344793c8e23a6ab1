/*
 * Codes a round's angles, one turn per frame, as a number of fixed steps from the last angle, plus
 * a correction when that prediction is not exact to the bit. Writer and reader both carry the last
 * angle along and share predict, so a change to its arithmetic changes what stored turns decode
 * to.
 */
#include "replay/ReplayRecord.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr unsigned VARINT_BITS = 7;
constexpr std::uint8_t VARINT_MORE = 0x80;
constexpr std::uint8_t VARINT_MASK = 0x7f;
constexpr unsigned MAX_VARINT_SHIFT = 63;
// A turn of more steps than this in one frame is no drag: the frame is coded by its bits alone.
constexpr double MAX_STEPS = 1e12;

// Lowest seven bits first, with the top bit set on all but the last byte: 300 becomes 0xAC 0x02.
void putVarint(std::uint64_t v, std::vector<std::uint8_t>& out) {
    while (v >= VARINT_MORE) {
        out.push_back(static_cast<std::uint8_t>(v | VARINT_MORE));
        v >>= VARINT_BITS;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Small numbers of either sign stay small and so take few bytes: 0, -1, 1, -2 become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

std::int64_t unzigzag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

double toAngle(std::uint64_t bits) {
    double angle = 0;
    std::memcpy(&angle, &bits, sizeof angle);
    return angle;
}

std::uint64_t toBits(double angle) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &angle, sizeof bits);
    return bits;
}

} // namespace

std::uint64_t TurnWriter::predict(std::uint64_t from, std::int64_t steps) {
    constexpr double pi = std::numbers::pi;
    double r = toAngle(from) + static_cast<double>(steps) * TURN_STEP;
    if (r < -pi || r > pi) {
        // fmod leaves less than a full turn of either sign, so one correction is enough: 3.5
        // becomes about -2.783.
        r = std::fmod(r, 2 * pi);
        if (r > pi) r -= 2 * pi;
        if (r < -pi) r += 2 * pi;
    }
    return toBits(r);
}

void TurnWriter::write(std::uint64_t angle, std::vector<std::uint8_t>& out) {
    // The steps are guessed from the turn; whatever the guess, the difference makes the frame exact.
    const double turn = std::remainder(toAngle(angle) - toAngle(last_), 2 * std::numbers::pi);
    const double guess = std::round(turn / TURN_STEP);
    // A guess that is infinite or not a number has no integer value, so it counts as zero steps.
    const std::int64_t steps =
        std::isfinite(guess) && std::fabs(guess) < MAX_STEPS ? static_cast<std::int64_t>(guess) : 0;
    const std::uint64_t difference = angle - predict(last_, steps);
    // The lowest bit tells whether a correction follows: 3 exact steps give zigzag 6, token 12 and
    // a single byte.
    putVarint(zigzag(steps) << 1 | (difference != 0 ? 1 : 0), out);
    if (difference != 0) putVarint(zigzag(static_cast<std::int64_t>(difference)), out);
    last_ = angle;
}

TurnReader::TurnReader(const ReplayRecord& record)
    : turns_(record.turns), resume_(record.secondChance), last_(record.startAngle) {}

bool TurnReader::varint(std::uint64_t& value) {
    std::uint64_t v = 0;
    for (unsigned shift = 0; pos_ < turns_.size() && shift <= MAX_VARINT_SHIFT; shift += VARINT_BITS) {
        const std::uint8_t byte = turns_[pos_++];
        v |= static_cast<std::uint64_t>(byte & VARINT_MASK) << shift;
        if (!(byte & VARINT_MORE)) {
            value = v;
            return true;
        }
    }
    return false;
}

bool TurnReader::next(std::uint64_t& angle) {
    // Play went on from the second chance's angle after the frame it was answered in.
    if (resume_ && read_ == resume_->frame) last_ = resume_->angle;
    std::uint64_t token = 0, difference = 0;
    if (!varint(token)) return false;
    if ((token & 1) && !varint(difference)) return false;
    const std::int64_t steps = unzigzag(token >> 1);
    // The unsigned sum wraps just as the subtraction in write does; without a correction the
    // difference is still 0.
    last_ = TurnWriter::predict(last_, steps) + static_cast<std::uint64_t>(unzigzag(difference));
    ++read_;
    angle = last_;
    return true;
}
