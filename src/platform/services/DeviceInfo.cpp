/*
 * Describes the machine from SDL and Linux's system files, with a general answer where a file
 * gives nothing. Values are read anew at each call, and an override, where one is set, is returned
 * before anything is measured.
 */
#include "platform/services/DeviceInfo.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <fstream>

namespace pf {

namespace {

// A file that cannot be opened gives an empty string, which brand() and model() turn into their
// fallback names.
std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

std::string DeviceInfo::osRelease(const std::string& key) const {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // The key must start the line and be followed by "=", so asking for NAME does not match
        // PRETTY_NAME.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string v = line.substr(key.size() + 1);
        // The length check keeps a lone quote mark from counting as both the opening and the
        // closing one.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

DeviceInfo& DeviceInfo::get() {
    static DeviceInfo info;
    return info;
}

bool DeviceInfo::hasTouchScreen() const {
    if (touchOverride_) return *touchOverride_;
#ifdef __EMSCRIPTEN__
    // A page learns of a touch screen only from its first touch; the browser knows before.
    return EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; }) != 0;
#else
    // SDL's touch devices belong to its video part, so the answer is false until that is
    // initialised.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
#endif
}

int DeviceInfo::estimateYearClass(int ramMb, int cores) {
    // Memory and cores each suggest the year such a device was top-end; the weaker of the two decides.
    int byRam = ramMb <= 768    ? 2010
                : ramMb <= 1024 ? 2011
                : ramMb <= 1536 ? 2012
                : ramMb <= 2048 ? 2013
                : ramMb <= 3072 ? 2014
                : ramMb <= 5120 ? 2015
                                : 2016;
    int byCores = cores <= 1 ? 2008 : cores <= 2 ? 2011 : 2016;
    // An unknown core count leaves the decision to memory: 4096 MB gives 2015 with 0 cores, but
    // 2011 with 2 cores.
    if (cores <= 0) byCores = byRam;
    return std::min(byRam, byCores);
}

int DeviceInfo::yearClass() const {
    if (yearClassOverride_) return *yearClassOverride_;
    return estimateYearClass(SDL_GetSystemRAM(), SDL_GetCPUCount());
}

std::string DeviceInfo::brand() const {
    std::string vendor = firstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    return vendor.empty() ? "PC" : vendor;
}

std::string DeviceInfo::model() const {
    std::string product = firstLine("/sys/devices/virtual/dmi/id/product_name");
    return product.empty() ? "Desktop" : product;
}

std::string DeviceInfo::operatingSystem() const {
    std::string name = osRelease("PRETTY_NAME");
    return name.empty() ? std::string(SDL_GetPlatform()) : name;
}

} // namespace pf
