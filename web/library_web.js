// Browser services the web host (app/web) calls from C++ (emcc --js-library).
mergeInto(LibraryManager.library, {
  // One trace record (JSON text) to the console, where the browser test reads it.
  web_trace_line: function (json) {
    console.log('TRACE ' + UTF8ToString(json));
  },

  // A short vibration where the browser has one; nothing where it has not (or refuses).
  web_vibrate: function (milliseconds) {
    try {
      if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(milliseconds);
    } catch (e) { /* vibration is optional */ }
  },

  // Writes the data folder back to IndexedDB now (see pre.js).
  web_storage_flush: function (why) {
    if (Module['webStorage']) Module['webStorage'].flush(UTF8ToString(why));
  },

  // POSTs JSON text; the answer comes back through web_http_done(id, status, body) later,
  // with status 0 when no answer arrived (no network, refused, timed out).
  web_http_post: function (id, url, body) {
    var address = UTF8ToString(url);
    var text = UTF8ToString(body);
    var finish = function (status, answer) {
      var ptr = allocateUTF8(answer);
      _web_http_done(id, status, ptr);
      _free(ptr);
    };
    var abort = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timer = setTimeout(function () { if (abort) abort.abort(); }, 15000);
    fetch(address, {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: text,
      signal: abort ? abort.signal : undefined,
    }).then(function (response) {
      return response.text().then(function (answer) {
        clearTimeout(timer);
        finish(response.status, answer);
      });
    }).catch(function () {
      clearTimeout(timer);
      finish(0, '');
    });
  },

  // The page's query string ("?level=3&seed=2"), for launch options.
  web_query_string: function () {
    var query = (typeof location !== 'undefined' && location.search) ? location.search : '';
    return allocateUTF8(query);
  },
});
