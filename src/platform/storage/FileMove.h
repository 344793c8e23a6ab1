#pragma once
#include <string>

namespace pf {

// Moves a file into another folder under the same name, without loss: never over something already there,
// across file systems by a copy that replaces the original only once it is complete.
class FileMove {
  public:
    enum class Outcome {
        NothingToMove, // no such file
        Moved,
        Kept, // left where it is, with the reason in `why`: something has the name in the folder already,
              // or the file is not a regular file or a link
        Failed,
    };

    static Outcome intoFolder(const std::string& file, const std::string& folder, std::string& why);

  private:
    static bool copyThenRemove(const std::string& from, const std::string& to, std::string& why);
};

} // namespace pf
