#include "spikes/parser/ConfigParser.h"

#include "platform/storage/GuardedFile.h"
#include "platform/storage/PrintablePath.h"

#include "spikes/parser/LevelReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// pugixml reports byte offsets; people read line numbers.
std::size_t lineOf(const std::string& text, std::ptrdiff_t offset) {
    const std::size_t end =
        std::min(text.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + end, '\n'));
}

std::string message(const std::string& fileName, const std::string& text, std::ptrdiff_t offset,
                    const std::string& fault) {
    return fileName + ":" + std::to_string(lineOf(text, offset)) + ": " + fault;
}

[[noreturn]] void fail(std::ptrdiff_t offset, const std::string& fault) {
    throw LevelReader::Fault{offset, fault};
}

// pugixml is lenient about what follows the root element; a conforming reader is not.
void checkSingleRoot(const pugi::xml_document& document) {
    for (const pugi::xml_node& node : document.children()) {
        const bool isExtraElement = node.type() == pugi::node_element && node != document.document_element();
        if (isExtraElement || node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            // Stray text starts with the line break after the root: point at its first visible character.
            const std::string value = node.value();
            const std::size_t visible = std::min(value.find_first_not_of(" \t\r\n"), value.size());
            fail(node.offset_debug() + static_cast<std::ptrdiff_t>(visible),
                 "not well-formed XML: content outside the root element");
        }
    }
    if (!document.document_element()) fail(0, "not well-formed XML: there is no root element");
}

// A level is known to the profile, the texts, the music and the leaderboards by its id alone, so two
// levels of one id would share one best score and one unlock.
void checkDistinctLevel(std::set<unsigned>& seen, const pugi::xml_node& level, const LevelTemplate& read) {
    if (!seen.insert(read.getId()).second) {
        fail(level.offset_debug(),
             "level " + std::to_string(read.getId()) + ": a level with this id comes earlier");
    }
}

std::vector<LevelTemplate> readLevels(const pugi::xml_document& document,
                                      const LevelReader::Pictures& pictures) {
    checkSingleRoot(document);
    const pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "config") fail(root.offset_debug(), "the root element must be <config>");
    const pugi::xml_node levels = root.child("levels");
    if (!levels) fail(root.offset_debug(), "<config> has no <levels> element");
    std::vector<LevelTemplate> read;
    std::set<unsigned> ids;
    for (const pugi::xml_node& level : levels.children()) {
        if (level.type() != pugi::node_element) continue;
        // A level without an id closes the list: it and everything after it are left out.
        if (*level.attribute("id").value() == '\0') break;
        read.push_back(LevelReader::read(level, pictures));
        checkDistinctLevel(ids, level, read.back());
    }
    // The game starts on the first level, so a file must give at least one.
    if (read.empty()) fail(levels.offset_debug(), "<levels> holds no level with an 'id'");
    return read;
}

} // namespace

ConfigParser& ConfigParser::getInstance() {
    static ConfigParser instance;
    return instance;
}

bool ConfigParser::parse(const std::string& xmlText, const std::string& fileName, std::string& error) {
    if (loaded_) {
        error = fileName + ": the level configuration has already been read";
        return false;
    }
    pugi::xml_document document;
    // Offsets must index the text as given, so no encoding conversion: the file is UTF-8. Fragment mode
    // keeps text outside the root element, which the default mode would drop silently.
    const pugi::xml_parse_result result = document.load_buffer(
        xmlText.data(), xmlText.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    if (!result) {
        error = message(fileName, xmlText, result.offset,
                        std::string("not well-formed XML: ") + result.description());
        return false;
    }
    try {
        levels_ = readLevels(document, pictures_);
    } catch (const LevelReader::Fault& fault) {
        error = message(fileName, xmlText, fault.offset, fault.message);
        return false;
    }
    loaded_ = true;
    return true;
}

bool ConfigParser::parseFile(const std::string& path, std::string& error) {
    std::string text, why;
    if (pf::GuardedFile::read(path, MAX_FILE_BYTES, text, why) != pf::GuardedFile::Outcome::Read) {
        error = pf::PrintablePath::of(path) + ": cannot open the level configuration: it " + why;
        return false;
    }
    return parse(text, path, error);
}

const LevelTemplate* ConfigParser::getLevel(unsigned id) const {
    for (const LevelTemplate& level : levels_) {
        if (level.getId() == id) return &level;
    }
    return nullptr;
}
