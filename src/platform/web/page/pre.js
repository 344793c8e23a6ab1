// Runs before the game: the player's folder lives in the browser's IndexedDB, read back before main() so
// the profile is there when the game opens it, and written back after each commit the store reports.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = '/home/web_user/.local/share/brimvex';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('brimvex-profile');
  FS.syncfs(true, function (error) {
    if (error) console.warn('brimvex: the saved profile could not be read from the browser', error);
    removeRunDependency('brimvex-profile');
  });
});

// One write-back at a time; commits that arrive meanwhile are covered by one more pass after it.
Module.brimvexStorage = (function () {
  var writing = false;
  var again = false;
  var saves = 0;
  function write() {
    writing = true;
    FS.syncfs(false, function (error) {
      if (error) console.warn('brimvex: the profile could not be saved in the browser', error);
      else saves++;
      writing = false;
      if (again) {
        again = false;
        write();
      }
    });
  }
  return {
    committed: function () {
      if (writing) again = true;
      else write();
    },
    isIdle: function () { return !writing && !again; },
    saves: function () { return saves; }
  };
})();

// The files outside the packed data, under lazy/: the start picture and the first screen's background, which
// the page fetched before the game and hands over here (or a background fetched when the game first asks for
// it); the music the menu asks for, once the first screen is up; and then all the others, one after the
// other, so that each is here before the player can choose it. A file that cannot be fetched is tried again (and the page says so) until it comes: the
// game waits for it, never reads it half there.
// The faces of the languages not played stand as empty files until they come: the game registers every
// face by its file at the start, and opens one only when a text of its language is drawn.
Module.preRun.push(function () {
  var files = Module.brimvexStartFiles || {};
  Object.keys(files).forEach(function (file) {
    FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
    FS.writeFile(file, files[file]);
  });
  Module.brimvexStartFiles = null;
  Module.brimvexOnDemand.holdPlaces();
});
Module.brimvexOnDemand = (function () {
  var FOLDER = /^\/res\/(sd\/themes\/[^/]+|sd\/intro\.png|sounds\/ambient[^/]+|fonts\/[^/]+\.ttf)$/;
  var coming = {};
  // Files standing empty until they come.
  var placeHeld = {};
  var backgroundStarted = false;
  // Asked for before the first screen was up: remembered for the next start. Music waits until then.
  var askedEarly = [];
  var musicAskedEarly = [];
  function absolute(path) {
    if (path.charAt(0) === '/') return path;
    return (FS.cwd().replace(/\/$/, '') + '/' + path).replace(/\/\.\//g, '/');
  }
  function isHere(file) { return !placeHeld[file] && FS.analyzePath(file).exists; }
  function fetchFile(file) {
    if (coming[file]) return coming[file];
    var kind = /\.mp3$/.test(file) ? 'music' : 'pictures';
    coming[file] = Module.brimvexPage.fetchBytes('lazy' + file, kind, false).then(function (bytes) {
      Module.brimvexPage.keep('lazy' + file)(bytes);
      FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
      FS.writeFile(file, bytes);
      delete placeHeld[file];
      delete coming[file];
    });
    return coming[file];
  }
  function laterFiles() {
    var build = window.brimvexBuild;
    return build ? build.later.map(function (f) { return f.path.replace(/^lazy/, ''); }) : [];
  }
  return {
    holdPlaces: function () {
      laterFiles().forEach(function (file) {
        if (!/\.ttf$/.test(file) || FS.analyzePath(file).exists) return;
        FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
        FS.writeFile(file, new Uint8Array(0));
        placeHeld[file] = true;
      });
    },
    // True while the file is on its way; the first ask starts its download.
    isComing: function (path) {
      var file = absolute(path);
      if (!FOLDER.test(file)) return 0;
      var music = /\.mp3$/.test(file);
      // What the first screen reads is remembered whether the start brought it or not.
      if (!backgroundStarted && !music && askedEarly.indexOf(file) < 0) askedEarly.push(file);
      if (isHere(file)) return 0;
      if (!backgroundStarted && music) {
        if (musicAskedEarly.indexOf(file) < 0) musicAskedEarly.push(file);
        return 1;
      }
      fetchFile(file);
      return 1;
    },
    // True for a file the page brings on its own that has not come yet; asks for nothing.
    isExpected: function (path) {
      var file = absolute(path);
      return FOLDER.test(file) && !isHere(file) && laterFiles().indexOf(file) >= 0 ? 1 : 0;
    },
    // The game's first screen is up: the rest comes behind it, and then the service worker keeps the build.
    firstScreenShown: function () {
      if (backgroundStarted) return;
      backgroundStarted = true;
      this.firstScreenAt = Date.now();
      try {
        localStorage.setItem(Module.brimvexFirstScreenKey || 'brimvex-first-screen',
                             JSON.stringify(askedEarly.map(function (f) { return 'lazy' + f; })));
      } catch (e) {
        // A page without storage fetches the first screen's pictures after the start, as it would anyway.
      }
      musicAskedEarly.forEach(fetchFile);
      laterFiles().reduce(function (previous, file) {
        return previous.then(function () { return isHere(file) ? null : fetchFile(file); });
      }, Promise.resolve()).then(function () {
        if (Module.brimvexKeepBuild) Module.brimvexKeepBuild();
      });
    },
    isBackgroundDone: function () {
      return laterFiles().every(isHere);
    }
  };
})();

// What the frame on screen shows (every visible text and button with its rectangle in canvas pixels),
// asked for by the page's tests between frames; null before the game has started.
Module.brimvexLayout = function () {
  return Module._brimvex_layout ? JSON.parse(UTF8ToString(Module._brimvex_layout())) : null;
};
