#pragma once
#include <string>

namespace pf {

// Files the page keeps on the server until the game first asks for them or its first screen is up (the
// backgrounds and the music), so that the first load stays small. The page fetches such a file in the
// background and writes it into the program's file system; meanwhile the loader waits for it, and a piece
// of music waits silent.
class BrowserFiles {
  public:
    // True while the file is on its way (the first ask starts its download, or hurries it); false once it
    // is here, and for any file that is not fetched on demand.
    static bool isComing(const std::string& path);
    // True for a file the page will bring though it is not here yet; unlike isComing(), asks for nothing.
    static bool isExpected(const std::string& path);
    // The game shows its first interactive screen: the page may now bring the rest behind it.
    static void firstScreenShown();
};

} // namespace pf
