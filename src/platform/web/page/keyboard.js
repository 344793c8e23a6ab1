// The game's text field on a phone. The browser's keyboard events reach SDL from a hardware keyboard only,
// and a phone opens its keyboard only for a focused text input: while the game's field listens, a hidden
// input of the page (see-through, not left out of the layout) has the focus, and what is typed into it goes
// to the game (BrowserTextEntry) as the desktop's text events do. The input keeps nothing: each piece of
// text is handed over and the input emptied, so the game's own field is the only copy.
'use strict';
(function () {
  var input = null;
  var listening = false;
  var composing = false;

  function hand(text) {
    if (!text || !Module._brimvex_text_typed) return;
    var size = lengthBytesUTF8(text) + 1;
    stringToUTF8(text, Module._brimvex_text_buffer(size), size);
    Module._brimvex_text_typed();
  }
  function handWhatIsTyped() {
    var text = input.value;
    input.value = '';
    hand(text);
  }
  function make() {
    input = document.createElement('input');
    input.type = 'text';
    input.id = 'brimvex-text-entry';
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('spellcheck', 'false');
    input.setAttribute('enterkeyhint', 'done');
    input.setAttribute('aria-label', 'name');
    // 16 px keeps a phone from zooming the page in when the input takes the focus.
    input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;padding:0;border:0;margin:0;' +
      'opacity:0;font-size:16px;color:transparent;background:transparent;caret-color:transparent;' +
      'pointer-events:none;z-index:-1';
    // SDL listens to the window's keys: none of the input's reach it, so nothing is typed twice. Escape
    // still does, as on the desktop, where it leaves the field's pop-up.
    ['keydown', 'keyup', 'keypress'].forEach(function (name) {
      input.addEventListener(name, function (e) { if (e.key !== 'Escape') e.stopPropagation(); });
    });
    input.addEventListener('keydown', function (e) {
      if (e.isComposing || composing) return;
      if (e.key === 'Enter') {
        e.preventDefault();
        handWhatIsTyped();
        if (Module._brimvex_text_submitted) Module._brimvex_text_submitted();
      } else if (e.key === 'Backspace') {
        e.preventDefault();
        handWhatIsTyped();
        if (Module._brimvex_text_erased) Module._brimvex_text_erased();
      }
    });
    // A phone's keyboard often names no key (229): its erase comes as an edit of the input instead.
    input.addEventListener('beforeinput', function (e) {
      if (composing || e.inputType !== 'deleteContentBackward') return;
      e.preventDefault();
      if (Module._brimvex_text_erased) Module._brimvex_text_erased();
    });
    input.addEventListener('compositionstart', function () { composing = true; });
    input.addEventListener('compositionend', function () {
      composing = false;
      handWhatIsTyped();
    });
    input.addEventListener('input', function (e) {
      if (!e.isComposing && !composing) handWhatIsTyped();
    });
    document.body.appendChild(input);
  }
  function focus() {
    if (!input) make();
    if (document.activeElement !== input) input.focus({preventScroll: true});
  }
  Module.brimvexKeyboard = {
    open: function () {
      listening = true;
      focus();
    },
    close: function () {
      listening = false;
      composing = false;
      if (!input) return;
      input.value = '';
      input.blur();
    }
  };
  // Some phones open the keyboard only for a focus given inside a touch: a touch while the field listens
  // gives it again.
  document.addEventListener('touchend', function () {
    if (listening) focus();
  }, true);
})();
