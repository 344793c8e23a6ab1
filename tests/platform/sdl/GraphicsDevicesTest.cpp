/*
 * Checks how the program decides whether the machine has a graphics device that can render, using
 * a made-up device folder and driver tree under the temporary directory. Each case creates nodes,
 * links them to drivers by name and asks for one yes or no. Nodes that belong to display-only or
 * virtual test drivers do not count, while an unknown driver does.
 */
#include "platform/sdl/GraphicsDevices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A /dev/dri and a /sys/class/drm of our own: device nodes as plain files, drivers as links.
struct FakeDrm {
    fs::path root = fs::temp_directory_path() /
                    ("brimvex-drm-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path devices = root / "dev-dri";
    fs::path sys = root / "class-drm";
    FakeDrm() {
        // Clears what an interrupted run may have left under the same name, since create_symlink
        // fails on an existing link.
        fs::remove_all(root);
        fs::create_directories(devices);
        fs::create_directories(sys);
    }
    ~FakeDrm() { fs::remove_all(root); }
    void node(const std::string& name, const char* driver) {
        std::ofstream(devices / name).put('\n');
        // Without a driver the node exists in the device folder only, which is the case where the
        // driver cannot be told.
        if (!driver) return;
        fs::create_directories(sys / name / "device");
        fs::create_directories(root / "drivers" / driver);
        // As in sysfs, the driver's name is the last part of the link's target, so "i915" is read
        // from root/drivers/i915.
        fs::create_symlink(root / "drivers" / driver, sys / name / "device" / "driver");
    }
    bool anyGpu() const { return pf::GraphicsDevices::anyGpu(devices.string(), sys.string()); }
};

} // namespace

TEST(GraphicsDevices, NoDeviceFolderMeansNoGpu) {
    EXPECT_FALSE(pf::GraphicsDevices::anyGpu("/nonexistent/dri", "/nonexistent/drm"));
}

TEST(GraphicsDevices, OnlyDevicesThatCannotRenderMeanNoGpu) {
    struct Node {
        const char* name;
        const char* driver; // nullptr: no entry in sysfs
    };
    struct Case {
        std::vector<Node> nodes;
        bool gpu;
    };
    // One node that can render is enough: simpledrm on card0 does not hide amdgpu on card1.
    const Case cases[] = {
        {{}, false},
        {{{"by-path", nullptr}}, false}, // not a node anything draws through
        {{{"card0", "vkms"}}, false},
        {{{"card0", "simpledrm"}}, false},
        {{{"card0", "vgem"}, {"renderD128", "vgem"}}, false},
        {{{"card0", "i915"}, {"renderD128", "i915"}}, true},
        {{{"card0", "simpledrm"}, {"card1", "amdgpu"}}, true},
        {{{"renderD128", "virtio_gpu"}}, true},
        {{{"renderD128", nullptr}}, true}, // a driver that cannot be told may be a real one
    };
    for (const Case& c : cases) {
        // The cases share one path, as they run in the same test, so each FakeDrm must be gone
        // before the next is built.
        FakeDrm drm;
        std::string described;
        for (const Node& n : c.nodes) {
            drm.node(n.name, n.driver);
            described += std::string(n.name) + "=" + (n.driver ? n.driver : "?") + " ";
        }
        EXPECT_EQ(drm.anyGpu(), c.gpu) << described;
    }
}
