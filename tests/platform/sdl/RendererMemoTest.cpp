#include "platform/sdl/RendererMemo.h"
#include "platform/sdl/RendererPicker.h"

#include "../storage/ProfileTestDir.h"
#include "support/NonRegularFiles.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
  public:
    void set(const char* name, const char* value) {
        // Only the first change of a name saves its value. Later calls would otherwise save a
        // value the test itself had set, and the destructor would restore that one.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // nullopt records that the variable was not set, which differs from being set to an
            // empty text; the destructor then unsets it again.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// A display this process can name: a Wayland socket path that exists (any file will do for its stamp).
struct FakeDisplay {
    // The order of the members matters: the paths below are made from dir, so it has to be built
    // first. On destruction the environment is restored before the directory goes.
    ProfileTestDir dir;
    ScopedEnvironment env;
    std::string socket = dir.file("wayland-test");
    std::string memo = dir.file("renderer-choice");
    FakeDisplay() {
        ProfileTestDir::write(socket, "");
        // The developer's own X display and Mesa setting are taken away, so the identity depends
        // on the made-up socket alone as far as the display goes.
        env.set("DISPLAY", nullptr);
        env.set("WAYLAND_DISPLAY", socket.c_str());
        env.set("LIBGL_ALWAYS_SOFTWARE", nullptr);
    }
};

TEST(RendererMemo, RecallsTheAnswerKeptForTheSameIdentityOnly) {
    FakeDisplay display;
    const std::string identity = pf::RendererMemo::identity();
    ASSERT_FALSE(identity.empty());
    ASSERT_TRUE(
        pf::RendererMemo::remember(display.memo, identity, {true, "llvmpipe (LLVM 15.0.6, 256 bits)"}));

    auto same = pf::RendererMemo::recall(display.memo, identity);
    ASSERT_TRUE(same.has_value());
    EXPECT_TRUE(same->software);
    EXPECT_EQ(same->glRenderer, "llvmpipe (LLVM 15.0.6, 256 bits)");
    // One more line in the identity is enough to make the stored answer count as another
    // machine's.
    EXPECT_FALSE(pf::RendererMemo::recall(display.memo, identity + "x=1\n").has_value());
    EXPECT_FALSE(pf::RendererMemo::recall(display.memo, "").has_value());

    // A second answer replaces the first.
    ASSERT_TRUE(
        pf::RendererMemo::remember(display.memo, identity, {false, "Mesa Intel(R) UHD Graphics 620"}));
    auto replaced = pf::RendererMemo::recall(display.memo, identity);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_FALSE(replaced->software);
}

TEST(RendererMemo, ReadsNothingFromADamagedFile) {
    FakeDisplay display;
    const std::string identity = pf::RendererMemo::identity();
    ASSERT_TRUE(pf::RendererMemo::remember(display.memo, identity, {true, "llvmpipe"}));
    const std::string good = ProfileTestDir::read(display.memo);
    // The answer starts after the separator line "--", and the 3 is the length of that line with
    // its newline. What comes before is the header and the identity.
    const size_t answerAt = good.find("--\n") + 3;
    // Each entry spoils one thing and leaves the rest as written. The last keeps the good content
    // at the front, so only the size limit can refuse it.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"cut before the answer", good.substr(0, answerAt)},
        {"cut inside the identity", good.substr(0, answerAt / 2)},
        {"an unknown answer", good.substr(0, answerAt) + "vulkan\nllvmpipe\n"},
        {"another header", "brimvex renderer choice 9" + good.substr(good.find('\n'))},
        {"too large", good + std::string(pf::RendererMemo::MAX_FILE_BYTES, 'x')},
    };
    for (const auto& [what, bytes] : damaged) {
        ProfileTestDir::write(display.memo, bytes);
        EXPECT_FALSE(pf::RendererMemo::recall(display.memo, identity).has_value()) << what;
    }
}

TEST(RendererMemo, NothingThatIsNoFileIsReadOrReplaced) {
    FakeDisplay display;
    const std::string identity = pf::RendererMemo::identity();
    NonRegularFiles files(pf::RendererMemo::MAX_FILE_BYTES);
    for (const auto& c : files.cases()) {
        // lstat describes the entry itself and does not follow a link, so a link replaced by a
        // file would show up as a change of type.
        struct stat before {
        }, after{};
        ::lstat(c.path.c_str(), &before);
        EXPECT_FALSE(pf::RendererMemo::recall(c.path, identity).has_value()) << c.name;
        // Keeping an answer there: a pipe nobody reads and a folder refuse it, a device takes it through;
        // none of them is replaced by a file.
        pf::RendererMemo::remember(c.path, identity, {true, "llvmpipe"});
        ::lstat(c.path.c_str(), &after);
        // Only the type bits are compared, since writing to a device may change its times.
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.name;
    }
}

TEST(RendererMemo, IdentityChangesWithWhatDecidesTheOpenGl) {
    FakeDisplay display;
    const std::string before = pf::RendererMemo::identity();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(pf::RendererMemo::identity(), before);

    display.env.set("LIBGL_ALWAYS_SOFTWARE", "1");
    EXPECT_NE(pf::RendererMemo::identity(), before) << "a variable that forces Mesa onto the CPU";
    display.env.set("LIBGL_ALWAYS_SOFTWARE", nullptr);
    // Shows that the identity is back to its first value, so the difference found below comes from
    // the new socket and not from the variable.
    ASSERT_EQ(pf::RendererMemo::identity(), before);

    // A new display server makes a new socket where the old one was.
    std::filesystem::remove(display.socket);
    ProfileTestDir::write(display.dir.file("other"), "");
    // The path stays the same while the file behind it is another, so an identity made from the
    // path alone would fail here.
    std::filesystem::rename(display.dir.file("other"), display.socket);
    EXPECT_NE(pf::RendererMemo::identity(), before) << "a new socket of the same name";
}

TEST(RendererMemo, KeepsNothingForADisplayItCannotTellApart) {
    FakeDisplay display;
    struct Case {
        const char* x;
        const char* wayland;
    } cases[] = {
        {"otherhost:10.0", nullptr}, // forwarded from another machine
        {":4711", nullptr},          // no such local server
        {nullptr, "/nonexistent/wayland-0"},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A null value unsets the variable, so each case starts from exactly the two settings it
        // names and inherits nothing from the case before.
        display.env.set("DISPLAY", c.x);
        display.env.set("WAYLAND_DISPLAY", c.wayland);
        const std::string identity = pf::RendererMemo::identity();
        EXPECT_TRUE(identity.empty()) << (c.x ? c.x : "") << (c.wayland ? c.wayland : "");
        // With no identity there is nothing to match later, so storing must be refused too.
        EXPECT_FALSE(pf::RendererMemo::remember(display.memo, identity, {true, "llvmpipe"}));
    }
}

// settle() with a stand-in for the child process that asks OpenGL.
struct CountingProber {
    int calls = 0;
    pf::RendererChoice answer = pf::RendererChoice::Software;
    std::string gl = "llvmpipe (LLVM 15.0.6, 256 bits)";
    pf::RendererPicker::Prober get() {
        // The returned function captures this: its calls are counted in this object, which has to
        // outlive it, and changes to answer or gl apply to later probes.
        return [this](std::string& out) {
            ++calls;
            out = gl;
            return answer;
        };
    }
};

TEST(RendererPickerSettle, AsksOnceThenTakesTheKeptAnswer) {
    FakeDisplay display;
    CountingProber prober;
    EXPECT_EQ(pf::RendererPicker::settle(prober.get(), display.memo), pf::RendererChoice::Software);
    // The first call probed and wrote the file; this one must be answered from it, which leaves
    // the count at 1.
    EXPECT_EQ(pf::RendererPicker::settle(prober.get(), display.memo), pf::RendererChoice::Software);
    EXPECT_EQ(prober.calls, 1);

    // Steered elsewhere, it asks again.
    display.env.set("LIBGL_ALWAYS_SOFTWARE", "1");
    EXPECT_EQ(pf::RendererPicker::settle(prober.get(), display.memo), pf::RendererChoice::Software);
    EXPECT_EQ(prober.calls, 2);
}

TEST(RendererPickerSettle, AnOpenGlAnswerStillLetsTheWindowCheckItsOwnContext) {
    FakeDisplay display;
    CountingProber prober;
    prober.answer = pf::RendererChoice::Gl;
    prober.gl = "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)";
    // A probe that says Gl settles as Auto, not as Gl, so the check made when the window's
    // renderer is created still takes place. The second call gives the same result from the file.
    EXPECT_EQ(pf::RendererPicker::settle(prober.get(), display.memo), pf::RendererChoice::Auto);
    EXPECT_EQ(pf::RendererPicker::settle(prober.get(), display.memo), pf::RendererChoice::Auto);
    EXPECT_EQ(prober.calls, 1);
}

TEST(RendererPickerSettle, AProbeThatDidNotAnswerIsNotKept) {
    FakeDisplay display;
    CountingProber prober;
    // The prober still answers Software, and that holds for this run. Only a result that names its
    // OpenGL renderer is worth keeping, so the next call probes again.
    prober.gl = ""; // the child timed out
    EXPECT_EQ(pf::RendererPicker::settle(prober.get(), display.memo), pf::RendererChoice::Software);
    EXPECT_EQ(pf::RendererPicker::settle(prober.get(), display.memo), pf::RendererChoice::Software);
    EXPECT_EQ(prober.calls, 2);
    EXPECT_FALSE(std::filesystem::exists(display.memo));
}

TEST(RendererPickerSettle, WithoutAFileItAsksEveryTime) {
    FakeDisplay display;
    CountingProber prober;
    pf::RendererPicker::settle(prober.get(), "");
    pf::RendererPicker::settle(prober.get(), "");
    // With no file to keep the answer in, each call has to probe.
    EXPECT_EQ(prober.calls, 2);
}

} // namespace
