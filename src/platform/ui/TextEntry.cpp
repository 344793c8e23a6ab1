#include "platform/ui/TextEntry.h"

namespace pf {

TextEntry& TextEntry::get() {
    static TextEntry entry;
    return entry;
}

void TextEntry::begin(Listener listener) {
    listener_ = std::move(listener);
    const bool was = active_;
    active_ = true;
    if (!was && hook_) hook_(true);
}

void TextEntry::end() {
    if (!active_) return;
    active_ = false;
    listener_ = {};
    if (hook_) hook_(false);
}

void TextEntry::type(const std::string& utf8) {
    if (active_ && listener_.typed && !utf8.empty()) listener_.typed(utf8);
}

void TextEntry::erase() {
    if (active_ && listener_.erased) listener_.erased();
}

void TextEntry::submit() {
    // The listener may end the entry (and so itself) while it runs.
    if (!active_ || !listener_.submitted) return;
    const auto submitted = listener_.submitted;
    submitted();
}

std::string TextEntry::withoutLastCharacter(const std::string& text) {
    std::size_t end = text.size();
    if (end == 0) return text;
    --end;
    // Continuation bytes (10xxxxxx) belong to the character that began before them.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace pf
