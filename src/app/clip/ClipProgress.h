#pragma once
#include <cstdio>
#include <string>

// The bar on stderr while a clip renders: "brimvex: clip.mp4 [#########-----------]  45%", redrawn in
// place whenever the whole percent changes, and ended with a new line.
class ClipProgress {
  public:
    static constexpr int BAR_WIDTH = 30;

    ClipProgress(std::string name, std::FILE* out = stderr) : name_(std::move(name)), out_(out) {}
    // `done` of `total` (a total of 0 counts as done); the bar never goes back.
    void show(unsigned long done, unsigned long total);
    // Shows 100% and ends the line.
    void finish();
    // Ends a bar left unfinished, so that a message after it starts a line of its own.
    void breakOff();
    // The line as drawn for `percent`, without the return that redraws it.
    std::string line(int percent) const;

  private:
    std::string name_;
    std::FILE* out_;
    int shown_ = -1;
    bool ended_ = false;
};
