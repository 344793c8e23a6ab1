// The start of the page: a build waiting in the service worker takes over first (so the page runs on one
// build), then the build's list, the start picture as the loading look, and the program, its compiled
// code and its data, counted on the bar. The game is started from those bytes; the files behind the first
// screen come once it is up (pre.js), and the service worker is asked to keep the build after that.
'use strict';
(function () {
  var page = BrimvexPage;
  var INTRO = 'lazy/res/sd/intro.png';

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
        navigator.serviceWorker.addEventListener('controllerchange', function () {
          location.reload();
          resolve(true);
        });
        registration.waiting.postMessage('take-over');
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

  function start(build) {
    window.brimvexBuild = build;
    page.cacheName = 'brimvex-' + build.version;
    build.start.forEach(function (file) { page.progress.expect(file.bytes); });
    var fetched = {};
    var all = build.start.map(function (file) {
      var kept = page.keep(file.path);
      return page.fetchBytes(file.path, 'game', true).then(function (bytes) {
        fetched[file.path] = bytes;
        kept(bytes);
        if (file.path === INTRO) showIntro(bytes);
      });
    });
    return Promise.all(all).then(function () {
      Module.wasmBinary = fetched['brimvex.wasm'];
      var data = fetched['brimvex.data'];
      Module.getPreloadedPackage = function () { return data.buffer; };
      Module.brimvexStartFiles = {'/res/sd/intro.png': fetched[INTRO]};
      Module.brimvexPage = page;
      Module.brimvexKeepBuild = function () { keepBuild(build); };
      var script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([fetched['brimvex.js']], {type: 'text/javascript'}));
      document.body.appendChild(script);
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
    return page.fetchJson('build.json', 'game').then(start);
  });
})();
