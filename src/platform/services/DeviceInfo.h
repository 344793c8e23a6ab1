#pragma once
#include <optional>
#include <string>

namespace pf {

// The desktop's answer to the phone's device-information service: year class, brand, model, operating
// system. The year class is estimated from memory and cores the way phone libraries do, unless overridden.
class DeviceInfo {
  public:
    static DeviceInfo& get();

    void overrideYearClass(int yearClass) { yearClassOverride_ = yearClass; }
    int yearClass() const;
    std::string brand() const;
    std::string model() const;
    std::string operatingSystem() const;
    // One value of /etc/os-release (NAME, VERSION_ID, ...) without its quotes; empty when missing.
    std::string osRelease(const std::string& key) const;
    // Immersive mode hides system bars on a phone; on the desktop it is the window's full-screen state.
    bool immersiveAvailable() const { return true; }
    // Whether the player has a touch screen (else a mouse): SDL's touch devices, once its video is up.
    bool hasTouchScreen() const;
    void overrideTouchScreen(std::optional<bool> touch) { touchOverride_ = touch; }

    // The estimate alone, for a machine with `ramMb` megabytes and `cores` processor cores.
    static int estimateYearClass(int ramMb, int cores);

  private:
    std::optional<int> yearClassOverride_;
    std::optional<bool> touchOverride_;
};

} // namespace pf
