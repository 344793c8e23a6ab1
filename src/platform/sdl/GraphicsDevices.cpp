#include "platform/sdl/GraphicsDevices.h"

#include <filesystem>

namespace pf {

namespace {
// Only the nodes a program draws through: the primary (card*) and the render (renderD*) nodes.
bool isDrawingNode(const std::string& name) {
    return name.starts_with("card") || name.starts_with("renderD");
}
} // namespace

bool GraphicsDevices::drawsNothingItself(const std::string& driver) {
    for (const char* name :
         {"vgem", "vkms", "simpledrm", "simplefb", "efifb", "vesafb", "ofdrm", "bochs-drm"})
        if (driver == name) return true;
    return false;
}

bool GraphicsDevices::anyGpu(const std::string& devices, const std::string& classFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(devices, ec)) {
        const std::string node = entry.path().filename().string();
        if (!isDrawingNode(node)) continue;
        const fs::path driver = fs::read_symlink(fs::path(classFolder) / node / "device" / "driver", ec);
        // A node whose driver cannot be told may be a real one: only a known non-drawing driver rules it out.
        if (ec || !drawsNothingItself(driver.filename().string())) return true;
    }
    return false;
}

} // namespace pf
