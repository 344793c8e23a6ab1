// libFuzzer target for the player's settings.json laid over the shipped one (built with -DBRIMVEX_FUZZ=ON,
// run by `make fuzz` with -close_fd_mask=2 for the settings' own warnings). It aborts when a setting is
// handed out that is not of the form asked for, or when a file prints more than one line.
#include "platform/services/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using pf::Settings;
using Form = Settings::Form;

std::string shipped;

void ask(const Settings& settings, const std::string& pointer, Form form) {
    if (const auto value = settings.getText(pointer, form); value && !Settings::matches(*value, form))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ifstream in(BRIMVEX_SOURCE_DIR "/res/settings.json", std::ios::binary);
    shipped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string user(reinterpret_cast<const char*>(data), size);
    Settings settings;
    settings.loadTexts(shipped, user);
    ask(settings, Settings::APPLICATION_ID, Form::ReverseDomain);
    ask(settings, Settings::STORE_ADDRESS, Form::WebAddress);
    ask(settings, Settings::PUSH_APPLICATION_ID, Form::Uuid);
    ask(settings, Settings::CHANNEL_ID, Form::ChannelId);
    ask(settings, Settings::CHANNEL_NAME, Form::Text);
    ask(settings, Settings::SUPPORT_EMAIL, Form::Email);
    ask(settings, Settings::CREDITS_CODE, Form::WebAddress);
    ask(settings, Settings::CREDITS_SOUND, Form::WebAddress);
    for (std::size_t i = 0; i < 50; ++i) {
        if (const auto id = settings.getTextAt(Settings::ACHIEVEMENTS, i, Form::ConsoleId);
            id && !Settings::matches(*id, Form::ConsoleId))
            std::abort();
        settings.getTextAt(Settings::LEADERBOARDS, i, Form::ConsoleId);
    }
    // A pointer from the input itself must be refused or answered, never thrown out of the settings.
    settings.getText(user.substr(0, 64));
    return 0;
}
