// The start of the page: a build waiting in the service worker takes over first (so the page runs on one
// build), then the build's list, the start picture as the loading look, and the program, its compiled
// code and its data, counted on the bar. The game is started from those bytes; the files behind the first
// screen come once it is up (pre.js), and the service worker is asked to keep the build after that.
'use strict';
(function () {
  var page = BrimvexPage;
  var INTRO = 'lazy/res/sd/intro.png';
  var CODE = 'brimvex.wasm';
  var FIRST_SCREEN_KEY = 'brimvex-first-screen';
  var TAKE_OVER_WAIT_MS = 5000;
  var TAKE_OVER_TRIES = 2;
  var TAKE_OVER_TRIES_KEY = 'brimvex-take-over-tries';

  function layOut() {
    // The stage's 3:4 box covering the viewport, as the game lays it out.
    var box = document.getElementById('look');
    var width = Math.max(window.innerWidth, window.innerHeight * 0.75);
    box.style.width = width + 'px';
    box.style.height = (width * 4 / 3) + 'px';
    document.getElementById('title').style.fontSize = (width * 0.11) + 'px';
  }

  // A build the service worker has fetched since the last start replaces the running one now, before any
  // file is read; true when the page reloads for it.
  function takeWaitingBuild() {
    if (!('serviceWorker' in navigator) || !navigator.serviceWorker.controller) return Promise.resolve(false);
    return navigator.serviceWorker.getRegistration().then(function (registration) {
      if (!registration || !registration.waiting) return false;
      return new Promise(function (resolve) {
        var settled = false;
        navigator.serviceWorker.addEventListener('controllerchange', function () {
          if (settled) return;
          settled = true;
          location.reload();
          resolve(true);
        });
        console.debug('brimvex: a new build takes over');
        registration.waiting.postMessage('take-over');
        // A new build that does not take over in time (its old one still busy with this page's requests) is
        // asked again from a fresh page, twice at most; then this build starts and the new one waits.
        setTimeout(function () {
          if (settled) return;
          settled = true;
          var tries = TAKE_OVER_TRIES;
          try {
            tries = Number(sessionStorage.getItem(TAKE_OVER_TRIES_KEY) || 0);
            if (tries < TAKE_OVER_TRIES) sessionStorage.setItem(TAKE_OVER_TRIES_KEY, String(tries + 1));
          } catch (e) {
            // Without the page's session storage the new build simply waits for the next start.
          }
          console.debug('brimvex: the new build did not take over (' +
                        [registration.waiting, registration.active].map(function (w) { return w ? w.state : '-'; }).join(' ') + ')');
          if (tries < TAKE_OVER_TRIES) {
            location.reload();
            resolve(true);
            return;
          }
          resolve(false);
        }, TAKE_OVER_WAIT_MS);
      });
    }).catch(function () { return false; });
  }

  function keepBuild(build) {
    page.cacheName = 'brimvex-' + build.version;
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.debug('brimvex: the game is not kept for offline play: ' + error.message);
    });
  }

  // What the player's first screen asked for last time (pre.js remembers it), or the build's guess for a
  // new player: fetched with the start, not after the game has started and found it missing.
  function firstScreenFiles(build) {
    var remembered = null;
    try {
      remembered = JSON.parse(localStorage.getItem(FIRST_SCREEN_KEY) || 'null');
    } catch (e) {
      remembered = null;
    }
    if (!Array.isArray(remembered)) return build.first;
    return build.later.filter(function (f) { return remembered.indexOf(f.path) >= 0; });
  }

  function start(build) {
    window.brimvexBuild = build;
    page.cacheName = 'brimvex-' + build.version;
    var own = (build.languages || {})[page.texts.name] || [];
    var files = build.start.concat(firstScreenFiles(build), build.later.filter(function (f) {
      return own.indexOf(f.path) >= 0;
    }));
    files.forEach(function (file) { page.progress.expect(file.bytes); });
    var fetched = {};
    var compiled = null;
    function fetchOne(file) {
      return page.fetchBytes(file.path, 'game', true).then(function (bytes) {
        fetched[file.path] = bytes;
        page.keep(file.path)(bytes);
        if (file.path === INTRO) showIntro(bytes);
        // The code is compiled while the data is still coming, not after.
        if (file.path === CODE) compiled = WebAssembly.compile(bytes);
      });
    }
    // The start picture alone first, so that the loading look is there at once; then all the rest together.
    var intro = files.filter(function (f) { return f.path === INTRO; });
    var rest = files.filter(function (f) { return f.path !== INTRO; });
    return Promise.all(intro.map(fetchOne)).then(function () {
      var all = Promise.all(rest.map(fetchOne));
      openSound();
      return all;
    }).then(function () {
      Module.instantiateWasm = function (imports, receive) {
        compiled.then(function (code) {
          return WebAssembly.instantiate(code, imports).then(function (instance) { receive(instance, code); });
        }).catch(function (error) {
          Module.onAbort('the code could not start: ' + error.message);
        });
        return {};
      };
      var data = fetched['brimvex.data'];
      Module.getPreloadedPackage = function () { return data.buffer; };
      Module.brimvexStartFiles = {};
      files.forEach(function (file) {
        if (file.path.indexOf('lazy/') === 0) Module.brimvexStartFiles[file.path.substring(4)] = fetched[file.path];
      });
      Module.brimvexFirstScreenKey = FIRST_SCREEN_KEY;
      Module.brimvexPage = page;
      Module.brimvexKeepBuild = function () { keepBuild(build); };
      var script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([fetched['brimvex.js']], {type: 'text/javascript'}));
      document.body.appendChild(script);
    });
  }

  // The game's sound needs an audio context, whose making holds the page's thread for a good while (a tenth
  // of a second in headless Chromium): it is made while the files are on their way, and the game's audio
  // takes it (SDL uses the one it finds). A browser holds it suspended until the player first touches the
  // page or presses a key, which resumes it, as SDL does with a context of its own making.
  function openSound() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || (Module.SDL2 && Module.SDL2.audioContext)) return;
    var context;
    try {
      context = new Context();
    } catch (error) {
      console.debug('brimvex: no audio context yet: ' + error.message);
      return;
    }
    Module.SDL2 = Module.SDL2 || {};
    Module.SDL2.audioContext = context;
    ['keydown', 'mousedown', 'touchstart'].forEach(function (name) {
      document.addEventListener(name, function () {
        if (context.state === 'suspended') context.resume();
      }, {once: true, capture: true});
    });
  }

  function showIntro(bytes) {
    var url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    document.getElementById('look').style.backgroundImage = 'url(' + url + ')';
  }

  page.trouble.init();
  document.getElementById('title').textContent = page.texts.title;
  layOut();
  window.addEventListener('resize', layOut);
  takeWaitingBuild().then(function (reloading) {
    if (reloading) return;
    try {
      sessionStorage.removeItem(TAKE_OVER_TRIES_KEY);
    } catch (e) {
      // Nothing was counted either.
    }
    return page.fetchJson('build.json', 'game').then(start);
  });
})();
