#include "spikes/Tutorial2.h"

#include "platform/services/DeviceInfo.h"
#include "spikes/Messages.h"
#include "spikes/TextTables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The first launch's instruction names the gesture the player has: a finger on a touch screen, a drag of
// the mouse without one.
TEST(Tutorial2, instructionFollowsTheDevicesPointer) {
    std::map<std::string, std::string> files;
    for (const TextTables::LanguageFile& file : TextTables::LANGUAGE_FILES)
        files[file.asset] = "";
    files["strings_en_us"] = "TUTORIAL_TEXT=Move figure with your finger, avoid spikes\n"
                             "TUTORIAL_TEXT_MOUSE=Drag with the mouse to move the figure, avoid spikes\n";
    TextTables::loadTexts(files);
    TextTables::setLanguageOverride("en");
    struct Case {
        bool touch;
        const char* text;
    } cases[] = {{true, "Move figure with your finger, avoid spikes"},
                 {false, "Drag with the mouse to move the figure, avoid spikes"}};
    for (const Case& c : cases) {
        pf::DeviceInfo::get().overrideTouchScreen(c.touch);
        const Tutorial2 tutorial;
        EXPECT_EQ(tutorial.text(), c.text) << c.touch;
    }
    pf::DeviceInfo::get().overrideTouchScreen(std::nullopt);
    TextTables::setLanguageOverride("");
}

} // namespace
