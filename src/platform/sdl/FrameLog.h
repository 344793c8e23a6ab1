#pragma once
#include <array>
#include <cstdio>
#include <string>

namespace pf {

// One line per frame of what the frame's work cost, part by part, for finding frames that ran over their
// budget: the frame's number, its whole work, then the events, the loading, the logic (the frame
// scheduler and tweens), the drawing and the hand-over to the display, in milliseconds; and, for a frame
// over budget, the part that took longest. Tab-separated after a header line starting with '#'.
class FrameLog {
  public:
    enum Part { Events, Loading, Logic, Drawing, Presenting, PART_COUNT };
    using Parts = std::array<double, PART_COUNT>;

    FrameLog() = default;
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // Starts a log in `path` (replacing it); false when it cannot be written.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    // Notes frame `frame`: its parts in milliseconds against a budget of `budgetMs`.
    void record(unsigned long frame, const Parts& parts, double budgetMs);
    // Lines reach the file when the buffer fills and when the process leaves (any exit flushes it).
    void flush();

    static const char* nameOf(Part part);
    // The part of `parts` that took longest.
    static Part longest(const Parts& parts);

  private:
    std::FILE* file_ = nullptr;
};

} // namespace pf
