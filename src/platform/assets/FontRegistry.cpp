/*
 * Keeps one process-wide table from font name to font file and face index, and fills it from a
 * text list. registerList parses each line and hands the result to registerFont, which adds the
 * entry, so listed fonts and directly registered ones pass the same checks. Bad lines are reported
 * in errors and skipped, and the rest still load.
 */
#include "platform/assets/FontRegistry.h"

#include <cctype>
#include <filesystem>
#include <fstream>

namespace pf {

namespace {

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Face indices are small; the length limit keeps the conversion from overflowing.
constexpr size_t MAX_FACE_DIGITS = 6;

bool allDigits(const std::string& s) {
    if (s.empty() || s.size() > MAX_FACE_DIGITS) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

std::map<std::string, FontFile>& FontRegistry::table() {
    static std::map<std::string, FontFile> fonts;
    return fonts;
}

bool FontRegistry::registerFont(const std::string& name, const std::string& path, int faceIndex) {
    std::error_code ec;
    if (name.empty() || faceIndex < 0 || !std::filesystem::is_regular_file(path, ec)) return false;
    // A name registered again overwrites its entry in place, so a pointer already obtained from
    // find() then shows the new file.
    table()[name] = FontFile{path, faceIndex};
    return true;
}

// The pointer leads into the table: adding other fonts leaves it valid, clear() does not.
const FontFile* FontRegistry::find(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

std::vector<std::string> FontRegistry::names() {
    std::vector<std::string> out;
    for (const auto& entry : table())
        out.push_back(entry.first);
    return out;
}

void FontRegistry::clear() {
    table().clear();
}

int FontRegistry::registerList(const std::string& listPath, std::vector<std::string>& errors) {
    std::ifstream in(listPath);
    if (!in) {
        errors.push_back("cannot read the font list " + listPath);
        return 0;
    }
    const std::filesystem::path dir = std::filesystem::path(listPath).parent_path();
    int count = 0;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const std::string where = listPath + ":" + std::to_string(lineNo);
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            errors.push_back(where + ": expected name=file[:faceIndex]");
            continue;
        }
        std::string name = trimmed(line.substr(0, eq));
        std::string file = trimmed(line.substr(eq + 1));
        int face = 0;
        // Only a trailing ":digits" is a face index, so a path holding a colon still reads as a path.
        size_t colon = file.rfind(':');
        // "a.ttc:2" gives file "a.ttc" and face 2; in "a.ttc:" or "C:/a.ttf" the colon stays part
        // of the path.
        if (colon != std::string::npos && allDigits(file.substr(colon + 1))) {
            face = std::stoi(file.substr(colon + 1));
            file = file.substr(0, colon);
        }
        std::filesystem::path path(file);
        // Relative files are taken from the list's folder, not the working directory: "a.ttf" in
        // "res/fonts.txt" becomes "res/a.ttf".
        if (path.is_relative()) path = dir / path;
        // The name is non-empty and the face non-negative by now, so only the file check can fail.
        // A name listed twice counts twice.
        if (registerFont(name, path.string(), face))
            ++count;
        else
            errors.push_back(where + ": font file " + path.string() + " not found");
    }
    return count;
}

} // namespace pf
