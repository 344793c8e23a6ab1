// The keyboard as SDL delivers it to a field that listens: typed text (any script), Backspace erasing one
// character, Enter saving; while the field listens no key reaches the game (Enter starts no round), and once
// it stops they do again.
#include "platform/sdl/InputSink.h"
#include "platform/sdl/SdlHost.h"
#include "platform/ui/TextEntry.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Keeps the keys that go down and drops their releases, so one press and release leaves one entry.
// The other kinds of input are swallowed, since only keys are judged here.
struct KeySink : pf::InputSink {
    std::vector<pf::Key> keys;
    void touchBegan(long, double, double) override {}
    void touchMoved(long, double, double) override {}
    void touchEnded(long, double, double) override {}
    void key(pf::Key k, bool down) override {
        if (down) keys.push_back(k);
    }
    void axis(double) override {}
    void gamepadRemoved() override {}
    void mouseMoved() override {}
    void activate() override {}
    void deactivate() override {}
    void resized() override {}
    void texturesLost() override {}
    void quit() override {}
};

// Queues one text event. The event starts zeroed and the copy stops one byte short of the buffer,
// so the text stays terminated; a longer text would be cut, perhaps inside a character.
void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

// Queues a press and then its release, reusing one event. Only the key code is set, and no text
// event goes with it, so a letter key pushed here types nothing by itself.
void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

TEST(TextEntryKeys, aListeningFieldTakesTheKeysAndTheGameGetsThemBackAfter) {
    std::string error;
    ASSERT_TRUE(pf::SdlHost::initVideo(true, error)) << error;
    pf::SdlHost host;
    KeySink sink;
    std::string typed;
    int saved = 0;
    pf::TextEntry& entry = pf::TextEntry::get();
    // The callbacks refer to this test's locals, so end() must be called before the test returns.
    entry.begin({[&](const std::string& t) { typed += t; },
                 [&] { typed = pf::TextEntry::withoutLastCharacter(typed); }, [&] { ++saved; }});
    pushText("An");
    pushText("\xC3\xB1");     // ñ, two bytes
    pushText("\xE4\xB8\x96"); // 世, three bytes
    // Takes back the last character, all three bytes of it, leaving the four bytes of "An" and ñ.
    // The r after it must neither add text nor reach the sink.
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_r);
    pushKey(SDLK_RETURN);
    host.pumpEvents(sink);
    EXPECT_EQ(typed, "An\xC3\xB1");
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(sink.keys.empty()) << "a key reached the game while the field listened";

    entry.end();
    pushText("ignored");
    pushKey(SDLK_RETURN);
    host.pumpEvents(sink);
    EXPECT_EQ(typed, "An\xC3\xB1");
    ASSERT_EQ(sink.keys.size(), 1u);
    EXPECT_EQ(sink.keys[0], pf::Key::Confirm);
    SDL_Quit();
}

TEST(TextEntryKeys, erasingTakesAWholeCharacterAndStopsAtTheStart) {
    struct Case {
        const char* text;
        const char* left;
    };
    const Case cases[] = {{"", ""},
                          {"a", ""},
                          {"ab", "a"},
                          {"a\xC3\xB1", "a"},
                          {"\xE4\xB8\x96", ""},
                          {"x\xF0\x9F\x98\x80", "x"}};
    for (const Case& c : cases)
        EXPECT_EQ(pf::TextEntry::withoutLastCharacter(c.text), c.left) << c.text;
}

} // namespace
