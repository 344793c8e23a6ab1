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

// The backgrounds that are not on show stay on the server (under lazy/) until the game asks for one;
// scripts/web-data leaves them out of the packed data.
Module.brimvexOnDemand = (function () {
  var FOLDER = /^\/res\/(sd|hd)\/themes\/[^/]+$/;
  var coming = {};
  var failed = {};
  function absolute(path) {
    if (path.charAt(0) === '/') return path;
    return (FS.cwd().replace(/\/$/, '') + '/' + path).replace(/\/\.\//g, '/');
  }
  return {
    isComing: function (path) {
      var file = absolute(path);
      if (!FOLDER.test(file) || failed[file] || FS.analyzePath(file).exists) return 0;
      if (!coming[file]) {
        coming[file] = true;
        fetch('lazy' + file).then(function (response) {
          if (!response.ok) throw new Error('status ' + response.status);
          return response.arrayBuffer();
        }).then(function (bytes) {
          FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
          FS.writeFile(file, new Uint8Array(bytes));
        }).catch(function (error) {
          console.warn('brimvex: ' + file + ' could not be fetched', error);
          failed[file] = true;
        }).finally(function () {
          delete coming[file];
        });
      }
      return 1;
    }
  };
})();
