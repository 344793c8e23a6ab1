/*
 * Breaks a string into lines, fits them to a box and draws each line as one textured quad. Setters
 * only store values; those that affect the layout mark it stale, and the next reader or render()
 * calls layout(), as it does when the density version has moved on. layout() breaks and measures
 * the text but makes no pixels; rasterizeLines() adds those on the first draw. textBounds() and
 * render() each work out the alignment, so a change to one belongs in the other.
 */
#include "platform/display/TextField.h"

#include "platform/display/FontEngine.h"
#include "platform/display/RenderList.h"

#include <cmath>

namespace pf {

namespace {

// Length in bytes of the UTF-8 sequence starting with `lead`.
size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A stray continuation byte or an invalid one counts as one, so the scans in breakLines()
    // still move forward.
    return 1;
}

// Masks the length bits off the first byte, then shifts in six bits from each further one: E3 80
// 82 starts as 3, becomes 0xC0 and ends as 0x3002. A sequence cut off by the end of the string
// yields what its bytes gave so far.
unsigned decode(const std::string& s, size_t i, size_t len) {
    unsigned char c = s[i];
    if (len == 1) return c;
    unsigned cp = c & (0xFF >> (len + 1));
    for (size_t k = 1; k < len && i + k < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(unsigned cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

// Punctuation that must not begin a line in Chinese, Japanese and Korean typesetting: it stays with the
// character before it.
bool neverStartsALine(unsigned cp) {
    switch (cp) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF09:
    case 0xFF3D:
    case 0xFF5D:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3015:
    case 0x3009:
    case 0x300B:
    case 0x201D:
    case 0x2019:
    case 0x30FC:
    // The ASCII marks are outside the ranges of breaksAnywhere(), so after an ideograph they would
    // start a piece of their own; listed here, they join the ideograph's piece.
    case '.':
    case ',':
    case ';':
    case ':':
    case '!':
    case '?':
    case ')':
    case ']':
    case '}':
        return true;
    default:
        return false;
    }
}

// Punctuation that must not end a line: it goes to the next line with the character after it.
bool neverEndsALine(unsigned cp) {
    switch (cp) {
    case 0xFF08:
    case 0xFF3B:
    case 0xFF5B:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0x3014:
    case 0x3008:
    case 0x300A:
    case 0x201C:
    case 0x2018:
        return true;
    default:
        return false;
    }
}

} // namespace

TextField::TextField(double width, double height, std::string text, TextFormat format)
    : width_(width), height_(height), text_(std::move(text)), format_(std::move(format)) {}

TextField::~TextField() = default;

void TextField::invalidate() {
    dirty_ = true;
    markChanged();
}

void TextField::setText(const std::string& text) {
    if (text != text_) {
        text_ = text;
        invalidate();
    }
}
void TextField::setFormat(const TextFormat& f) {
    format_ = f;
    invalidate();
}
void TextField::setColor(Rgb color) {
    if (color != format_.color) {
        format_.color = color; // colour is applied when drawing: no new raster needed
        markChanged();
    }
}
void TextField::setFontSize(double size) {
    if (size != format_.size) {
        format_.size = size;
        invalidate();
    }
}
void TextField::setBoxSize(double w, double h) {
    width_ = w;
    height_ = h;
    invalidate();
}
void TextField::setAutoScale(bool v) {
    autoScale_ = v;
    invalidate();
}
void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    invalidate();
}

// Cuts each paragraph into pieces that stay whole, then fills lines with them. A piece is a space,
// a run of word characters or one character that breaks anywhere, plus the punctuation bound to
// it.
void TextField::breakLines(double size, std::vector<std::string>& out) const {
    out.clear();
    FontEngine* fe = FontEngine::current();
    size_t start = 0;
    // The `<=` gives a text ending in '\n' one more round with an empty paragraph: "a\n" makes two
    // lines, the second empty.
    while (start <= text_.size()) {
        size_t nl = text_.find('\n', start);
        std::string para = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!wordWrap_ || !fe) {
            out.push_back(para);
        } else {
            // Greedy fill: extend the line up to each break opportunity while it still fits.
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t len = utf8Length(static_cast<unsigned char>(para[i]));
                unsigned cp = decode(para, i, len);
                size_t end = i + len;
                if (cp != ' ' && !breaksAnywhere(cp)) {
                    while (end < para.size()) {
                        size_t l2 = utf8Length(static_cast<unsigned char>(para[end]));
                        unsigned c2 = decode(para, end, l2);
                        if (c2 == ' ' || breaksAnywhere(c2)) break;
                        end += l2;
                    }
                }
                // An opening bracket such as 0x300C is a piece of one character up to here, so it
                // takes the next character along; the loop below may add closing marks.
                if (neverEndsALine(cp) && end < para.size())
                    end += utf8Length(static_cast<unsigned char>(para[end]));
                while (cp != ' ' && end < para.size()) {
                    size_t l2 = utf8Length(static_cast<unsigned char>(para[end]));
                    if (!neverStartsALine(decode(para, end, l2))) break;
                    end += l2;
                }
                std::string piece = para.substr(i, end - i);
                std::string candidate = line + piece;
                // A space is not measured: it may run past the edge and is trimmed when the line
                // ends. An empty line takes any piece, so a word wider than the box overflows
                // instead of being cut. With room for "aa b" but not "aa bb", "aa" is stored and
                // "bb" starts the next line.
                if (!line.empty() && piece != " " && fe->measure(format_.font, size, candidate) > width_) {
                    while (!line.empty() && line.back() == ' ')
                        line.pop_back();
                    out.push_back(line);
                    line = piece == " " ? std::string() : piece;
                } else if (!(line.empty() && piece == " ")) {
                    // A space on an empty line does not get here, so wrapped lines never begin
                    // with one, not even a paragraph's first.
                    line = candidate;
                }
                i = end;
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

std::vector<std::string> TextField::lineTexts() {
    if (dirty_ || densityVersion_ != FontEngine::densityVersion()) layout();
    std::vector<std::string> texts;
    for (const Line& line : lines_)
        texts.push_back(line.text);
    return texts;
}

void TextField::layout() {
    lines_.clear();
    // Cleared before the early return below, so an empty text is not laid out again on every
    // frame.
    dirty_ = false;
    densityVersion_ = FontEngine::densityVersion();
    FontEngine* fe = FontEngine::current();
    drawnSize_ = format_.size;
    if (!fe || text_.empty()) return;

    std::vector<std::string> texts;
    for (;;) {
        breakLines(drawnSize_, texts);
        lineHeight_ = fe->lineHeight(format_.font, drawnSize_);
        double widest = 0;
        for (const auto& t : texts)
            widest = std::max(widest, fe->measure(format_.font, drawnSize_, t));
        // Half a point of slack keeps rounding in the measured sizes from shrinking a text that
        // just fits.
        bool fits = widest <= width_ + 0.5 && lineHeight_ * texts.size() <= height_ + 0.5;
        if (fits || !autoScale_ || drawnSize_ <= 4) break;
        // Shrink in proportion first, then step by one point so we stop at the largest size that fits.
        double ratio =
            std::min(width_ / std::max(widest, 1.0), height_ / std::max(lineHeight_ * texts.size(), 1.0));
        double next = ratio < 0.9 && !wordWrap_ ? std::floor(drawnSize_ * ratio) : drawnSize_ - 1;
        // At least one point comes off until the floor of 4 is reached, so the loop ends; size 4
        // is still measured and kept even if it does not fit.
        drawnSize_ = std::max(4.0, std::min(next, drawnSize_ - 1));
    }
    // The pixels of each line are made when it is first drawn: a text built for a screen not shown yet
    // (a closed drawer) costs its measuring only.
    for (auto& t : texts) {
        Line line;
        line.text = t;
        line.width = fe->measure(format_.font, drawnSize_, t);
        lines_.push_back(std::move(line));
    }
}

// Lines that have pixels are skipped, so calling this on each draw is cheap. After a density
// change render() has already laid out fresh lines, which have none.
void TextField::rasterizeLines() {
    FontEngine* fe = FontEngine::current();
    if (!fe) return;
    const double density = FontEngine::density();
    for (Line& line : lines_)
        if (!line.raster && !line.text.empty())
            line.raster = fe->rasterize(format_.font, drawnSize_, line.text, density);
}

double TextField::drawnFontSize() {
    if (dirty_ || densityVersion_ != FontEngine::densityVersion()) layout();
    return drawnSize_;
}

Rectangle TextField::textBounds() {
    if (dirty_ || densityVersion_ != FontEngine::densityVersion()) layout();
    double widest = 0;
    for (const auto& l : lines_)
        widest = std::max(widest, l.width);
    double total = lineHeight_ * lines_.size();
    // A text 60 points wide in a box of 100 starts at 20 when centred; one 120 wide starts at -10,
    // outside the box.
    double x = format_.hAlign == HAlign::Left    ? 0
               : format_.hAlign == HAlign::Right ? width_ - widest
                                                 : (width_ - widest) / 2;
    double y = format_.vAlign == VAlign::Top      ? 0
               : format_.vAlign == VAlign::Bottom ? height_ - total
                                                  : (height_ - total) / 2;
    return {x, y, widest, total};
}

void TextField::render(RenderContext& ctx, const RenderState& state) {
    if (dirty_ || densityVersion_ != FontEngine::densityVersion()) layout();
    if (lines_.empty()) return;
    rasterizeLines();
    const double total = lineHeight_ * lines_.size();
    double y = format_.vAlign == VAlign::Top      ? 0
               : format_.vAlign == VAlign::Bottom ? height_ - total
                                                  : (height_ - total) / 2;
    for (const auto& l : lines_) {
        if (l.raster) {
            // The raster's own density turns its pixels back into points: 120 pixels at density 2
            // are drawn 60 points wide.
            const double density = l.raster->density();
            const double w = l.raster->pixelWidth() / density, h = l.raster->pixelHeight() / density;
            double x = format_.hAlign == HAlign::Left    ? 0
                       : format_.hAlign == HAlign::Right ? width_ - w
                                                         : (width_ - w) / 2;
            // Whole device pixels keep glyph edges crisp.
            ctx.addQuad(state, l.raster.get(), Rectangle{x, y + (lineHeight_ - h) / 2, w, h}, 0, 0, 1, 1,
                        format_.color, 1);
        }
        // Blank lines have no raster but still take up their height.
        y += lineHeight_;
    }
}

} // namespace pf
