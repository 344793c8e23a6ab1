#pragma once

namespace pf {

// A browser listens to a hardware keyboard only, so a phone shows no keyboard for the game's field. While
// the field listens, the page's side (keyboard.js) focuses a hidden input of its own, which brings up the
// phone's keyboard, and hands what is typed there, the erase key and the enter key to TextEntry, as SDL's
// text events do on the desktop; when the field stops listening the input is emptied and let go.
class BrowserTextEntry {
  public:
    // Makes TextEntry's keyboard hook open and close the page's input.
    static void attach();
};

} // namespace pf
