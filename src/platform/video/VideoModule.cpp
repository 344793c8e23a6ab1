/*
 * Finds the video module's file, loads it through SDL and hands out the codecs behind its entry
 * function. open() turns the program's folder into candidate places, openFirst() picks the first
 * that holds the file, and load() checks the entry before its codecs are used. A failure on the
 * way returns null with one line in `error`.
 */
#include "platform/video/VideoModule.h"

#include <SDL.h>

namespace pf {

namespace fs = std::filesystem;

namespace {

using EntryFunction = const VideoModuleEntry* (*)();

// The running program's folder as the system knows it (not argv[0], which the caller chooses); empty when
// it cannot be told.
fs::path programFolder() {
    // SDL allocates this string and the caller must free it, so it is copied into a path first.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    fs::path folder(base);
    SDL_free(base);
    return folder;
}

std::string joined(const std::vector<fs::path>& places) {
    std::string line;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Three places read "a, b or c".
        if (i > 0) line += i + 1 == places.size() ? " or " : ", ";
        line += places[i].string();
    }
    return line;
}

// What makes a module's entry unusable, as the end of a sentence that names the file; empty when usable.
std::string refusal(const VideoModuleEntry* offered) {
    if (!offered) return " is not a video module of this game";
    if (offered->interfaceVersion != VIDEO_MODULE_INTERFACE)
        return " is of interface version " + std::to_string(offered->interfaceVersion) +
               ", this program needs " + std::to_string(VIDEO_MODULE_INTERFACE);
    if (!offered->codecs) return " offers no codecs";
    return {};
}

} // namespace

std::vector<fs::path> VideoModule::places(const fs::path& programFolder) {
    if (programFolder.empty() || !programFolder.is_absolute()) return {};
    // The normalising works on the text alone and looks up nothing on disk.
    return {programFolder.lexically_normal(), (programFolder / INSTALLED_FOLDER).lexically_normal()};
}

VideoCodecs* VideoModule::open(std::string& error) {
    const fs::path folder = programFolder();
    if (folder.empty()) {
        error = std::string(CANNOT) + ": the program's own folder is unknown, so its video module is too";
        return nullptr;
    }
    return openFirst(places(folder), error);
}

VideoCodecs* VideoModule::openFirst(const std::vector<fs::path>& places, std::string& error) {
    for (const fs::path& place : places) {
        std::error_code ignored;
        const fs::path file = place / FILE_NAME;
        // The search ends at the first file that exists, even if load() then refuses it; later
        // places are not tried.
        if (fs::exists(file, ignored)) return load(file, error);
    }
    error = std::string(CANNOT) + ": no " + FILE_NAME + " in " +
            (places.empty() ? "any place" : joined(places)) + " (install the package " + PACKAGE + ")";
    return nullptr;
}

VideoCodecs* VideoModule::load(const fs::path& file, std::string& error) {
    const std::string name = file.string();
    void* handle = SDL_LoadObject(name.c_str());
    if (!handle) {
        // The loader's reason comes after the file's name, which the line already gives.
        std::string why = SDL_GetError();
        // Cuts everything through the last "name: ", so "x.so: no such file" leaves "no such
        // file".
        if (const std::size_t at = why.rfind(name + ": "); at != std::string::npos)
            why.erase(0, at + name.size() + 2);
        error = std::string(CANNOT) + ": " + name + " does not load: " + why;
        return nullptr;
    }
    const auto entry = reinterpret_cast<EntryFunction>(SDL_LoadFunction(handle, VIDEO_MODULE_ENTRY));
    const VideoModuleEntry* offered = entry ? entry() : nullptr;
    if (const std::string why = refusal(offered); !why.empty()) {
        error = std::string(CANNOT) + ": " + name + why;
        // `offered` points into the module, so the unload waits until the message is built.
        SDL_UnloadObject(handle);
        return nullptr;
    }
    // The handle is dropped without unloading, because the codecs' code and data live in the
    // module.
    return offered->codecs;
}

} // namespace pf
