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

// The house advertisements of the page (app/web/WebAdPresenter): drawn with page elements over
// the canvas, so they need no drawing code in the game.
mergeInto(LibraryManager.library, {
  $WebAds: {
    overlay: null,
    timer: 0,
    banner: null,
    style: function (element, css) {
      for (var key in css) element.style[key] = css[key];
      return element;
    },
    hide: function () {
      if (WebAds.timer) clearInterval(WebAds.timer);
      WebAds.timer = 0;
      if (WebAds.overlay) WebAds.overlay.remove();
      WebAds.overlay = null;
    },
  },

  web_ad_show__deps: ['$WebAds'],
  web_ad_show: function (id, rewarded, seconds) {
    WebAds.hide();
    var end = function (outcome) {
      WebAds.hide();
      _web_ad_ended(id, outcome);
    };
    var overlay = WebAds.style(document.createElement('div'), {
      position: 'fixed', left: '0', top: '0', right: '0', bottom: '0', zIndex: '10',
      background: 'linear-gradient(160deg, #ff9a3c, #ff3d7f)', color: '#fff',
      display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center',
      font: '600 22px/1.5 system-ui, sans-serif', touchAction: 'none', userSelect: 'none',
    });
    overlay.id = 'ad-overlay';
    overlay.setAttribute('data-rewarded', rewarded ? '1' : '0');
    var title = document.createElement('div');
    title.textContent = rewarded ? 'Rewarded video' : 'Advertisement';
    var count = WebAds.style(document.createElement('div'), {fontSize: '48px', margin: '12px 0'});
    var close = WebAds.style(document.createElement('button'), {
      position: 'absolute', top: '16px', right: '16px', width: '44px', height: '44px',
      borderRadius: '22px', border: '0', background: 'rgba(0,0,0,0.35)', color: '#fff',
      font: '600 20px system-ui, sans-serif',
    });
    close.id = 'ad-close';
    close.textContent = '\u2715';
    var left = seconds;
    var tick = function () {
      count.textContent = left > 0 ? String(left) : '\u2713';
      close.setAttribute('data-done', left > 0 ? '0' : '1');
    };
    tick();
    // Closing before the countdown ends skips the advertisement (no reward).
    close.addEventListener('click', function (e) {
      e.stopPropagation();
      end(left > 0 ? 1 : 0);
    });
    overlay.appendChild(title);
    overlay.appendChild(count);
    overlay.appendChild(close);
    document.body.appendChild(overlay);
    WebAds.overlay = overlay;
    WebAds.timer = setInterval(function () {
      left--;
      tick();
      // An interstitial closes by itself once watched; a rewarded video waits for its close.
      if (left <= 0 && !rewarded) end(0);
    }, 1000);
  },

  web_ad_hide__deps: ['$WebAds'],
  web_ad_hide: function () {
    WebAds.hide();
  },

  web_ad_banner__deps: ['$WebAds'],
  web_ad_banner: function (visible) {
    if (visible && !WebAds.banner) {
      var strip = WebAds.style(document.createElement('div'), {
        position: 'fixed', left: '0', right: '0', bottom: '0', height: '36px', zIndex: '5',
        background: 'rgba(20,28,40,0.55)', color: 'rgba(255,255,255,0.8)', textAlign: 'center',
        font: '500 13px/36px system-ui, sans-serif', pointerEvents: 'none',
      });
      strip.id = 'ad-banner';
      strip.textContent = 'Advertisement';
      document.body.appendChild(strip);
      WebAds.banner = strip;
    } else if (!visible && WebAds.banner) {
      WebAds.banner.remove();
      WebAds.banner = null;
    }
  },
});
