/*
 * Builds text formats and swaps the font face to suit the current language. createTextFormat asks
 * TextTables for the language and passes it to adaptFont, which looks it up in a small table.
 */
#include "spikes/TextUtils.h"

#include "spikes/TextTables.h"

namespace {

struct FontSwap {
    const char* language;
    const char* light;
    const char* bold;
};

constexpr FontSwap CJK_FONTS[] = {
    {"zh-CN", "notolsc", "notobsc"},
    {"zh-TW", "notoltc", "notobtc"},
    {"ko", "notolkr", "notobkr"},
};

} // namespace

pf::TextFormat TextUtils::createTextFormat(std::string_view font, double size, pf::Rgb color, bool adapt) {
    pf::TextFormat format;
    format.font = adapt ? adaptFont(font, TextTables::getLanguage()) : std::string(font);
    format.size = size;
    format.color = color;
    return format;
}

std::string TextUtils::adaptFont(std::string_view font, std::string_view languageCode) {
    for (const FontSwap& swap : CJK_FONTS) {
        // FONT_BOLD in "ko" becomes "notobkr"; any other face, such as the default "Verdana",
        // drops through unchanged.
        if (languageCode != swap.language) continue;
        if (font == FONT_LIGHT) return swap.light;
        if (font == FONT_BOLD) return swap.bold;
    }
    return std::string(font);
}
