// Runs inside the generated module before the game starts (emcc --pre-js).
//
// The player's progress lives in /data, an IndexedDB-backed folder: it is loaded before main()
// runs, and written back after every store write (the stores finish a write by renaming the new
// copy into place, so every rename inside /data schedules a flush), when the page is hidden, and
// when the page goes away. Lines starting with "STORAGE " report what happened, for the tests.
var WebStorage = {
  folder: '/data',
  syncing: false,
  again: false,
  loaded: false,
  scheduled: false,
  reason: '',
  failures: 0,
  flushes: 0,

  // Writes the folder back to IndexedDB. Requests are gathered until the current browser task
  // ends (a store write renames twice); requests made while a flush runs are folded into one more,
  // and a flush that failed because a file changed under it is tried again.
  flush: function (why) {
    if (!WebStorage.loaded) return;
    WebStorage.reason = WebStorage.reason || why || 'write';
    if (WebStorage.syncing || WebStorage.scheduled) {
      if (WebStorage.syncing) WebStorage.again = true;
      return;
    }
    WebStorage.scheduled = true;
    setTimeout(WebStorage.run, 0);
  },

  run: function () {
    WebStorage.scheduled = false;
    WebStorage.syncing = true;
    var why = WebStorage.reason;
    WebStorage.reason = '';
    FS.syncfs(false, function (err) {
      WebStorage.syncing = false;
      if (err) {
        WebStorage.failures = (WebStorage.failures || 0) + 1;
        if (WebStorage.failures <= 3) {
          WebStorage.again = true;
        } else {
          console.warn('STORAGE flush failed: ' + err);
        }
      } else {
        WebStorage.failures = 0;
        WebStorage.flushes++;
        console.log('STORAGE flushed ' + WebStorage.flushes + ' (' + why + ')');
      }
      if (WebStorage.again) {
        WebStorage.again = false;
        WebStorage.flush(why || 'retry');
      }
    });
  },

  // Names of the files in the folder (for the boot report).
  files: function () {
    try {
      return FS.readdir(WebStorage.folder).filter(function (n) { return n !== '.' && n !== '..'; });
    } catch (e) {
      return [];
    }
  },

  // Mounts the folder and loads it; the game waits for this (a run dependency).
  mount: function () {
    try {
      FS.mkdir(WebStorage.folder);
    } catch (e) { /* already there */ }
    FS.mount(IDBFS, {}, WebStorage.folder);
    addRunDependency('web-storage');
    FS.syncfs(true, function (err) {
      if (err) console.warn('STORAGE load failed (starting with no saved progress): ' + err);
      WebStorage.loaded = true;
      console.log('STORAGE loaded ' + WebStorage.files().length + ' files');
      WebStorage.watchWrites();
      removeRunDependency('web-storage');
    });
  },

  // Every rename into the folder ends a store write: flush it.
  watchWrites: function () {
    var rename = FS.rename;
    FS.rename = function (from, to) {
      var result = rename.apply(FS, arguments);
      if (String(to).indexOf(WebStorage.folder + '/') === 0) WebStorage.flush('write');
      return result;
    };
  },
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(WebStorage.mount);
Module['webStorage'] = WebStorage;

// A closing tab still gets its last writes out.
window.addEventListener('pagehide', function () { WebStorage.flush('pagehide'); });
