/*
 * Draws a progress bar on one line: show() redraws it only when the whole percent rises above
 * shown_, and finish() or breakOff() sets ended_, after which later calls write nothing.
 */
#include "app/clip/ClipProgress.h"

#include <algorithm>

std::string ClipProgress::line(int percent) const {
    // Rounds down: 45 percent gives 13 marks and 17 dashes, so the bar is full only at 100.
    const int filled = BAR_WIDTH * percent / 100;
    char number[8];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    return "brimvex: " + name_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(BAR_WIDTH - filled), '-') + "] " + number;
}

void ClipProgress::show(unsigned long done, unsigned long total) {
    if (ended_) return;
    const int percent = total == 0 ? 100 : static_cast<int>(std::min(100UL, done * 100 / total));
    if (percent <= shown_) return;
    shown_ = percent;
    std::fprintf(out_, "\r%s", line(percent).c_str());
    std::fflush(out_);
}

void ClipProgress::finish() {
    if (ended_) return;
    show(1, 1);
    std::fputc('\n', out_);
    std::fflush(out_);
    ended_ = true;
}

void ClipProgress::breakOff() {
    if (ended_) return;
    // While shown_ is still -1 no bar was drawn, so there is no line to end.
    if (shown_ >= 0) std::fputc('\n', out_);
    ended_ = true;
}
