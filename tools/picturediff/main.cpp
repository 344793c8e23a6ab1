// brimvex_picture_diff A.png B.png [--ignore X,Y,W,H]...: status 0 when the two pictures are the same pixel
// for pixel outside the rectangles, 1 when they differ (with the count, the share and where), 2 when they
// cannot be compared.
#include "PictureDiff.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::vector<PictureDiff::Rect> ignored;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        PictureDiff::Rect rect;
        if (arg == "--ignore" && i + 1 < argc && PictureDiff::parseRect(argv[i + 1], rect)) {
            ignored.push_back(rect);
            ++i;
        } else if (arg.rfind("--", 0) != 0) {
            files.push_back(arg);
        } else {
            std::fprintf(stderr, "brimvex_picture_diff: unknown or malformed option %s\n", arg.c_str());
            return 2;
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: brimvex_picture_diff A.png B.png [--ignore X,Y,W,H]...\n");
        return 2;
    }
    const PictureDiff::Result r = PictureDiff::compare(files[0], files[1], ignored);
    if (!r.readable) {
        std::fprintf(stderr, "brimvex_picture_diff: %s\n", r.error.c_str());
        return 2;
    }
    if (r.differing == 0) return 0;
    std::printf("%zu of %zu pixels differ (%.2f %%), within %d,%d,%d,%d\n", r.differing, r.compared,
                100.0 * static_cast<double>(r.differing) / static_cast<double>(r.compared), r.bounds.x,
                r.bounds.y, r.bounds.w, r.bounds.h);
    return 1;
}
