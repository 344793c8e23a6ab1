/*
 * Writes frame timings as a tab-separated table: open starts the file with a header, and record
 * adds a row with its columns in the same Part order.
 */
#include "platform/sdl/FrameLog.h"

namespace pf {

FrameLog::~FrameLog() {
    if (file_) std::fclose(file_);
}

bool FrameLog::open(const std::string& path) {
    // Closes the earlier log first; if the new open fails, file_ is null, so record and flush do
    // nothing.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    std::fprintf(file_, "# frame\twork_ms");
    for (int p = 0; p < PART_COUNT; ++p)
        std::fprintf(file_, "\t%s_ms", nameOf(static_cast<Part>(p)));
    std::fprintf(file_, "\tlate\n");
    return true;
}

void FrameLog::record(unsigned long frame, const Parts& parts, double budgetMs) {
    if (!file_) return;
    double work = 0;
    for (double p : parts)
        work += p;
    std::fprintf(file_, "%lu\t%.3f", frame, work);
    for (double p : parts)
        std::fprintf(file_, "\t%.3f", p);
    // Filled only when strictly over budget: parts 2, 1, 9, 4, 1 sum to 17, so a budget of 16.67
    // names "logic".
    std::fprintf(file_, "\t%s\n", work > budgetMs ? nameOf(longest(parts)) : "");
}

void FrameLog::flush() {
    if (file_) std::fflush(file_);
}

const char* FrameLog::nameOf(Part part) {
    switch (part) {
    case Events:
        return "events";
    case Loading:
        return "loading";
    case Logic:
        return "logic";
    case Drawing:
        return "drawing";
    case Presenting:
        return "presenting";
    case PART_COUNT:
        break;
    }
    return "?";
}

FrameLog::Part FrameLog::longest(const Parts& parts) {
    int best = 0;
    // On a tie the earlier part wins.
    for (int p = 1; p < PART_COUNT; ++p)
        if (parts[p] > parts[best]) best = p;
    return static_cast<Part>(best);
}

} // namespace pf
