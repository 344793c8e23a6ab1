#include "platform/web/BrowserTextEntry.h"

#include "platform/ui/TextEntry.h"

#include <emscripten.h>

#include <string>

namespace {

EM_JS(void, tellPageFieldListens, (int listening), {
    const keyboard = Module.brimvexKeyboard;
    if (keyboard) listening ? keyboard.open() : keyboard.close();
});

// The page writes typed text here (as UTF-8, with its terminating zero) before it says it was typed.
std::string& typedBuffer() {
    static std::string buffer;
    return buffer;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* brimvex_text_buffer(int size) {
    typedBuffer().assign(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    return typedBuffer().data();
}

EMSCRIPTEN_KEEPALIVE void brimvex_text_typed() {
    pf::TextEntry::get().type(std::string(typedBuffer().c_str()));
}

EMSCRIPTEN_KEEPALIVE void brimvex_text_erased() {
    pf::TextEntry::get().erase();
}

EMSCRIPTEN_KEEPALIVE void brimvex_text_submitted() {
    pf::TextEntry::get().submit();
}

} // extern "C"

namespace pf {

void BrowserTextEntry::attach() {
    TextEntry::get().setKeyboardHook([](bool shown) { tellPageFieldListens(shown ? 1 : 0); });
}

} // namespace pf
