// A phone's manners around the game. A hidden page gets no frames, so the game only hears of it when it
// is shown again: the sound stops here at once and goes on when the page is back (the game pauses and
// resumes itself from SDL's window events). And the screen stays on while the player plays: a wake lock
// from the last touch for a while, let go when the page is hidden or the player has stopped touching.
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

  var lock = null;
  var asking = false;
  var letGo = 0;
  function release() {
    clearTimeout(letGo);
    if (lock) lock.release().catch(function () {});
    lock = null;
  }
  function touched() {
    if (!navigator.wakeLock || document.hidden) return;
    clearTimeout(letGo);
    letGo = setTimeout(release, HOLD_AFTER_TOUCH_MS);
    if (lock || asking) return;
    asking = true;
    navigator.wakeLock.request('screen').then(function (held) {
      lock = held;
      held.addEventListener('release', function () { if (lock === held) lock = null; });
    }).catch(function (error) {
      console.debug('brimvex: the screen may go dark: ' + error.message);
    }).finally(function () { asking = false; });
  }
  document.addEventListener('touchstart', touched, {passive: true, capture: true});
  document.addEventListener('pointerdown', touched, {passive: true, capture: true});
  document.addEventListener('visibilitychange', function () { if (document.hidden) release(); });
})();
