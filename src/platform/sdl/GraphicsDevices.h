#pragma once
#include <string>

namespace pf {

// Whether this machine has a graphics device that OpenGL could draw with. Without one (no /dev/dri, or
// only devices whose driver draws nothing itself: a virtual device or a firmware framebuffer) Mesa can only
// run OpenGL on the CPU, so "auto" can take the software renderer without asking OpenGL in a child process.
class GraphicsDevices {
  public:
    // `devices` holds the device nodes (card0, renderD128 …), `classFolder` their entries in sysfs, where
    // <classFolder>/<node>/device/driver links to the driver.
    static bool anyGpu(const std::string& devices = "/dev/dri",
                       const std::string& classFolder = "/sys/class/drm");
    // True for the drivers of devices that cannot render: virtual ones and firmware framebuffers.
    static bool drawsNothingItself(const std::string& driver);
};

} // namespace pf
