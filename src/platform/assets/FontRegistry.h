#pragma once
#include <map>
#include <string>
#include <vector>

namespace pf {

// Where a font name's file lies; a face index picks one face of a collection (.ttc).
struct FontFile {
    std::string path;
    int faceIndex = 0;
};

// The fonts the game may draw with, by name. The text engine opens the file of a name when it first needs
// it, so registering costs nothing but the check that the file is there.
class FontRegistry {
  public:
    // False (and nothing registered) when the file does not exist. A name registered again takes the new
    // file.
    static bool registerFont(const std::string& name, const std::string& path, int faceIndex = 0);
    // nullptr for an unregistered name.
    static const FontFile* find(const std::string& name);
    static std::vector<std::string> names();
    static void clear();

    // Registers every line `name=file` or `name=file:faceIndex` of a list file; relative files are taken
    // from the list's directory, blank lines and lines starting with '#' are skipped. Returns how many
    // fonts were registered; each line that could not be is described in `errors`.
    static int registerList(const std::string& listPath, std::vector<std::string>& errors);

  private:
    static std::map<std::string, FontFile>& table();
};

} // namespace pf
