// The page before the game runs, and its network afterwards: every file of the build is fetched here, with
// tries again after a pause that doubles; after the last one the page says what could not be loaded and
// offers "Try again", which goes on from where it stopped, without a reload. Meanwhile the loading look
// (the game's start picture and its bar) shows the bytes received against the bytes the build lists.
'use strict';
var BrimvexPage = (function () {
  var TRIES = 4;
  var FIRST_PAUSE_MS = 300;
  var texts = BrimvexTexts.forLanguage((navigator.languages && navigator.languages[0]) || navigator.language);

  // The message and its button. Fetches that gave up wait on `trouble()` until the button is pressed.
  var Trouble = (function () {
    var waiting = [];
    var kinds = [];
    function show() {
      document.getElementById('trouble-text').textContent = texts.failure(kinds);
      document.getElementById('trouble').style.display = 'flex';
    }
    function retry() {
      document.getElementById('trouble').style.display = 'none';
      var resume = waiting;
      waiting = [];
      kinds = [];
      resume.forEach(function (go) { go(); });
    }
    return {
      init: function () {
        var button = document.getElementById('trouble-retry');
        button.textContent = texts.retry;
        button.addEventListener('click', retry);
      },
      wait: function (kind) {
        if (kinds.indexOf(kind) < 0) kinds.push(kind);
        show();
        return new Promise(function (resolve) { waiting.push(resolve); });
      }
    };
  })();

  // Bytes received against bytes expected, on the loading look's bar.
  var Progress = (function () {
    var expected = 0;
    var received = 0;
    function draw() {
      var fill = document.getElementById('bar-fill');
      if (fill) fill.style.width = (expected > 0 ? Math.min(1, received / expected) * 100 : 0) + '%';
    }
    return {
      expect: function (bytes) { expected += bytes; draw(); },
      add: function (bytes) { received += bytes; draw(); },
      ratio: function () { return expected > 0 ? received / expected : 0; }
    };
  })();

  function pause(ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); }

  // One try: the whole body, reporting each piece as it comes. A short body is a failure too.
  function fetchOnce(path, counted) {
    return fetch(path, {cache: 'no-cache'}).then(function (response) {
      if (!response.ok) throw new Error(path + ': status ' + response.status);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { counted(b.byteLength); return new Uint8Array(b); });
      }
      var reader = response.body.getReader();
      var parts = [];
      var length = 0;
      function next() {
        return reader.read().then(function (step) {
          if (step.done) return;
          parts.push(step.value);
          length += step.value.length;
          counted(step.value.length);
          return next();
        });
      }
      return next().then(function () {
        var whole = new Uint8Array(length);
        var at = 0;
        parts.forEach(function (p) { whole.set(p, at); at += p.length; });
        return whole;
      });
    });
  }

  // The file's bytes, however many tries and "Try again"s it takes. `kind` names it in the message;
  // `onBar` counts its bytes on the loading bar (a failed try takes back what it counted).
  function fetchBytes(path, kind, onBar) {
    var tries = 0;
    function attempt() {
      var counted = 0;
      return fetchOnce(path, function (n) {
        counted += n;
        if (onBar) Progress.add(n);
      }).catch(function (error) {
        if (onBar) Progress.add(-counted);
        console.debug('brimvex: ' + path + ' (try ' + (tries + 1) + '): ' + error.message);
        tries++;
        if (tries < TRIES) return pause(FIRST_PAUSE_MS << (tries - 1)).then(attempt);
        tries = 0;
        return Trouble.wait(kind).then(attempt);
      });
    }
    return attempt();
  }

  function fetchJson(path, kind) {
    return fetchBytes(path, kind, false).then(function (bytes) {
      return JSON.parse(new TextDecoder().decode(bytes));
    });
  }

  var TYPES = {'.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png', '.mp3': 'audio/mpeg'};
  var api;
  // Puts a file this page fetched itself into the build's cache, so that the service worker need not
  // fetch it again; a page the worker serves already reads from there.
  function keep(path) {
    return function (bytes) {
      if (!window.caches || !api.cacheName || (navigator.serviceWorker && navigator.serviceWorker.controller)) return;
      var type = TYPES[(path.match(/\.\w+$/) || [''])[0]] || 'application/octet-stream';
      caches.open(api.cacheName).then(function (cache) {
        return cache.put(new URL(path, location.href).href, new Response(bytes, {headers: {'Content-Type': type}}));
      }).catch(function () {});
    };
  }

  api = {
    keep: keep,
    cacheName: '',
    texts: texts,
    fetchBytes: fetchBytes,
    fetchJson: fetchJson,
    progress: Progress,
    trouble: Trouble
  };
  return api;
})();
