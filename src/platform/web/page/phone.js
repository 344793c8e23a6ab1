// A phone's manners around the game. A hidden page gets no frames, so the game only hears of it when it
// is shown again: the sound stops here at once and goes on when the page is back (the game pauses and
// resumes itself from SDL's window events). And the screen stays on while a round plays.
'use strict';
(function () {
  var HOLD_AFTER_TOUCH_MS = 60000;
  var soundWasOn = false;
  document.addEventListener('visibilitychange', function () {
    var audio = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (!audio) return;
    if (document.hidden) {
      soundWasOn = audio.state === 'running';
      audio.suspend();
    } else if (soundWasOn) {
      audio.resume();
    }
  });

  // The game holds the screen on while a round plays (BrowserScreenAwake). A hidden page loses its lock,
  // so it is asked for again when the page is shown while the round still plays.
  var lock = null;
  var asking = false;
  var roundPlays = false;
  function letGo() {
    if (lock) lock.release().catch(function () {});
    lock = null;
  }
  function ask() {
    if (!navigator.wakeLock || document.hidden || lock || asking) return;
    asking = true;
    navigator.wakeLock.request('screen').then(function (held) {
      held.addEventListener('release', function () { if (lock === held) lock = null; });
      lock = held;
      // The round ended, or the page was hidden, while the browser was answering.
      if (!roundPlays || document.hidden) letGo();
    }).catch(function (error) {
      console.debug('brimvex: the screen may go dark: ' + error.message);
    }).finally(function () { asking = false; });
  }
  Module.brimvexWakeLock = {
    hold: function () { roundPlays = true; ask(); },
    letGo: function () { roundPlays = false; letGo(); }
  };
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) letGo();
    else if (roundPlays) ask();
  });
})();
