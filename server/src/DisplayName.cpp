/*
 * Checks and normalises a player's name in one pass: a byte bound first, then composition by
 * utf8proc, then a walk over the resulting code points. The output name is written only on
 * success, the reason and sentence only on refusal.
 */
#include "DisplayName.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace {

// The result is false in every case, so a check can fill both texts and leave in one statement.
bool refuse(std::string& reason, std::string& why, const char* code, const std::string& sentence) {
    reason = code;
    why = sentence;
    return false;
}

} // namespace

bool DisplayName::normalise(const std::string& input, std::string& name, std::string& reason,
                            std::string& why) {
    // Far longer than any name can be after normalisation: refused before any work is done on it.
    constexpr std::size_t MAX_INPUT_BYTES = 256;
    if (input.size() > MAX_INPUT_BYTES) return refuse(reason, why, "name-too-long", "The name is too long.");
    utf8proc_uint8_t* out = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(input.data()), static_cast<utf8proc_ssize_t>(input.size()),
        &out, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (length < 0) return refuse(reason, why, "name-not-utf8", "The name is not valid UTF-8.");
    // utf8proc_map allocates the result with malloc; owning it here frees it on each of the
    // returns below.
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(out, &std::free);
    std::size_t characters = 0;
    for (utf8proc_ssize_t at = 0; at < length;) {
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t step = utf8proc_iterate(out + at, length - at, &cp);
        if (step <= 0) return refuse(reason, why, "name-not-utf8", "The name is not valid UTF-8.");
        const utf8proc_category_t category = utf8proc_category(cp);
        if (category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_CF)
            return refuse(reason, why, "name-control-character",
                          "The name holds a control or format character.");
        // Counted after composition: "e" followed by U+0301 has become one code point and counts
        // as 1, not 2.
        ++characters;
        at += step;
    }
    if (characters == 0) return refuse(reason, why, "name-empty", "The name is empty.");
    if (characters > MAX_CHARACTERS)
        return refuse(reason, why, "name-too-long", "The name is longer than 16 characters.");
    // The length is passed because the mapped text is handled by size, not by a terminator.
    name.assign(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
    return true;
}
