// Runs inside the generated module before the game starts (emcc --pre-js).
//
// The player's progress lives in /data, an IndexedDB-backed folder: it is loaded before main()
// runs, and written back after every store write (the stores finish a write by renaming the new
// copy into place, so every rename inside /data schedules a flush), when the page is hidden, and
// when the page goes away. Lines starting with "STORAGE " report what happened, for the tests.
//
// One tab at a time owns the stores. Writing back replaces the whole stored folder with this
// tab's copy, so a second tab writing would delete or undo the first one's progress. A tab opening
// asks the owner to hand over (BroadcastChannel); the owner writes back what it has, stops the
// game, writes nothing more and then lets go of the stores' lock (Web Locks); only then does the
// new tab load the folder. An owner that does not answer has its lock taken. A page opened by a
// link (?level=, ?template=) plays on a throwaway copy and never asks for the stores.
var WebStorage = {
  folder: '/data',
  lockName: 'crowd-runner-stores',
  // How long a new tab waits for the owner to hand over before taking the lock.
  handOverMilliseconds: 3000,
  owner: false,      // this tab holds the stores and may write them back
  lost: false,       // another tab took them over: this one writes nothing more
  link: false,       // a page opened by a link: never owns the stores
  usable: true,      // IndexedDB answers
  syncing: false,
  again: false,
  loaded: false,
  scheduled: false,
  reason: '',
  failures: 0,
  flushes: 0,
  release: null,     // lets go of the lock (resolves the lock callback's promise)
  idle: [],          // called once no flush is running or scheduled
  channel: null,

  // Writes the folder back to IndexedDB. Requests are gathered until the current browser task
  // ends (a store write renames twice); requests made while a flush runs are folded into one more,
  // and a flush that failed because a file changed under it is tried again.
  flush: function (why) {
    if (!WebStorage.loaded || !WebStorage.owner || !WebStorage.usable) return;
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
    if (!WebStorage.owner) return WebStorage.settle();
    WebStorage.syncing = true;
    var why = WebStorage.reason;
    WebStorage.reason = '';
    FS.syncfs(false, function (err) {
      WebStorage.syncing = false;
      if (err) {
        WebStorage.failures++;
        if (WebStorage.failures <= 3) {
          WebStorage.again = true;
        } else {
          // Told once; the next write tries again.
          WebStorage.failures = 0;
          console.warn('STORAGE flush failed: ' + err);
          WebStorage.tell();
        }
      } else {
        WebStorage.failures = 0;
        WebStorage.flushes++;
        console.log('STORAGE flushed ' + WebStorage.flushes + ' (' + why + ')');
      }
      if (WebStorage.again && WebStorage.owner && WebStorage.usable) {
        WebStorage.again = false;
        WebStorage.flush(why || 'retry');
      } else {
        WebStorage.again = false;
      }
      WebStorage.settle();
    });
  },

  // Runs what waited for the flushes to end.
  settle: function () {
    if (WebStorage.syncing || WebStorage.scheduled) return;
    var waiting = WebStorage.idle;
    WebStorage.idle = [];
    waiting.forEach(function (then) { then(); });
  },

  // IndexedDB cannot be opened or read: the game goes on with progress kept only while the page
  // is open.
  failed: function () {
    if (!WebStorage.usable) return;
    WebStorage.usable = false;
    console.warn('STORAGE unusable: progress is kept only while the page is open');
    WebStorage.tell();
  },

  // The player hears once per page that progress cannot be saved (the page says it only once).
  tell: function () {
    if (Module['notice']) Module['notice']('storageFailed');
  },

  // Names of the files in the folder (for the boot report).
  files: function () {
    try {
      return FS.readdir(WebStorage.folder).filter(function (n) { return n !== '.' && n !== '..'; });
    } catch (e) {
      return [];
    }
  },

  // Mounts the folder once this tab owns the stores and loads it; the game waits for this (a run
  // dependency). A link page and a browser without IndexedDB get a plain folder in memory.
  mount: function () {
    try {
      FS.mkdir(WebStorage.folder);
    } catch (e) { /* already there */ }
    WebStorage.link = /[?&](level|template)=[^&]/.test(location.search);
    addRunDependency('web-storage');
    var done = function () {
      WebStorage.loaded = true;
      console.log('STORAGE loaded ' + WebStorage.files().length + ' files' + (WebStorage.owner ? ' (owner)' : ''));
      WebStorage.watchWrites();
      removeRunDependency('web-storage');
    };
    var load = function () {
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
        FS.mount(IDBFS, {}, WebStorage.folder);
      } catch (e) {
        console.warn('STORAGE load failed (starting with no saved progress): ' + e);
        WebStorage.failed();
        return done();
      }
      FS.syncfs(true, function (err) {
        if (err) {
          console.warn('STORAGE load failed (starting with no saved progress): ' + err);
          WebStorage.failed();
        }
        done();
      });
    };
    if (WebStorage.link) return load();
    WebStorage.claim(load);
  },

  // Becomes the stores' owner, then calls `then`.
  claim: function (then) {
    var channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel(WebStorage.lockName) : null;
    WebStorage.channel = channel;
    if (channel) {
      channel.onmessage = function (event) {
        if (event.data === 'hand-over' && WebStorage.owner) WebStorage.handOver();
      };
      channel.postMessage('hand-over');
    }
    var locks = typeof navigator !== 'undefined' ? navigator.locks : null;
    if (!locks) {
      // No Web Locks: the owner's hand-over message is all there is; give it a moment.
      setTimeout(function () {
        WebStorage.owner = true;
        then();
      }, channel ? 500 : 0);
      return;
    }
    var granted = '';  // which request got the lock
    var hold = function (how) {
      return function (lock) {
        if (granted) return undefined;  // the lock came twice (waited, then taken): keep the first
        granted = how;
        WebStorage.owner = true;
        console.log('STORAGE owner (' + how + ')');
        then();
        return new Promise(function (resolve) { WebStorage.release = resolve; });
      };
    };
    // A held lock's request fails when another tab takes the lock.
    var lostLock = function (how) {
      return function () {
        if (granted === how) WebStorage.stopOwning();
      };
    };
    var abort = typeof AbortController !== 'undefined' ? new AbortController() : null;
    locks.request(WebStorage.lockName, abort ? {signal: abort.signal} : {}, hold('waited'))
      .catch(lostLock('waited'));
    setTimeout(function () {
      if (granted) return;
      if (abort) abort.abort();
      console.log('STORAGE the owner did not hand over: taking the stores');
      locks.request(WebStorage.lockName, {steal: true}, hold('taken')).catch(lostLock('taken'));
    }, WebStorage.handOverMilliseconds);
  },

  // Another tab asks for the stores: write back what is pending, stop, then let go.
  handOver: function () {
    if (Module['storesTaken']) Module['storesTaken']();
    WebStorage.flush('hand-over');
    WebStorage.idle.push(function () {
      WebStorage.stopOwning();
      if (WebStorage.release) WebStorage.release();
      WebStorage.release = null;
    });
    WebStorage.settle();
  },

  // This tab writes nothing more; the player is told the game is open in another tab.
  stopOwning: function () {
    if (!WebStorage.owner) return;
    WebStorage.owner = false;
    WebStorage.lost = true;
    console.log('STORAGE handed over to another tab');
    if (Module['storesTaken']) Module['storesTaken']();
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

// What the game holds right now (see app/web/PageProbe.h), for the browser test.
Module['probe'] = function (what) {
  var pointer = Module['ccall']('web_probe', 'number', ['string'], [what]);
  if (!pointer) return {};
  var text = UTF8ToString(pointer);
  _free(pointer);
  return JSON.parse(text);
};
