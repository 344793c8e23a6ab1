#pragma once
#include "spikes/parser/LevelReader.h"
#include "spikes/parser/LevelTemplate.h"

#include <cstddef>
#include <string>
#include <vector>

// Reads the level configuration (res/config.xml) into one LevelTemplate per level, in file order.
//
// A file is taken whole or not at all: on any fault parse() keeps nothing and reports one message of the
// form "<file>:<line>: <fault>", so the game never runs on half a configuration.
class ConfigParser {
  public:
    // The name under which the asset loader keeps the file, and the file's own name.
    static constexpr const char* ASSET_NAME = "config";
    static constexpr const char* FILE_NAME = "config.xml";
    // The shipped configuration is a few kilobytes; a file far larger is not one.
    static constexpr std::size_t MAX_FILE_BYTES = 16u << 20;

    // The game's one parser. Start-up fills it with parse() once the file is loaded.
    static ConfigParser& getInstance();

    // Tests and tools may keep parsers of their own.
    ConfigParser() = default;
    ConfigParser(const ConfigParser&) = delete;
    ConfigParser& operator=(const ConfigParser&) = delete;

    // Reads the XML text; fileName only names the file in the message. Returns false with the message in
    // error, keeping nothing, when the text is not a sound configuration. A parser reads once: after a
    // successful read, a further call fails and leaves the levels alone (consumers hold pointers into them).
    bool parse(const std::string& xmlText, const std::string& fileName, std::string& error);
    // The same, reading the text from a file on disk.
    bool parseFile(const std::string& path, std::string& error);
    bool isLoaded() const { return loaded_; }
    // From now on a level naming a ball or background with no picture is refused (see LevelReader).
    void setPictures(LevelReader::Pictures pictures) { pictures_ = std::move(pictures); }
    // Forgets the levels, so the parser can read again. Only once nothing holds a level any more: a test
    // that booted the whole game puts the shared parser back this way after the game went.
    void clear() {
        levels_.clear();
        loaded_ = false;
    }

    // The levels in file order; empty until a successful parse().
    const std::vector<LevelTemplate>& getLevels() const { return levels_; }
    // The first level with that id, or nullptr.
    const LevelTemplate* getLevel(unsigned id) const;

  private:
    std::vector<LevelTemplate> levels_;
    LevelReader::Pictures pictures_;
    bool loaded_ = false;
};
