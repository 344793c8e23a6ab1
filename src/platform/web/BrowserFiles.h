#pragma once
#include <string>

namespace pf {

// Files the page keeps on the server until the game first asks for them (the backgrounds not on show),
// so that the first load stays small. The page fetches such a file in the background and writes it into
// the program's file system; meanwhile the loader waits for it.
class BrowserFiles {
public:
    // True while the file is on its way (the first ask starts its download); false once it is here, when
    // it failed to come, and for any file that is not fetched on demand.
    static bool isComing(const std::string& path);
};

} // namespace pf
