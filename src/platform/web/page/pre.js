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
