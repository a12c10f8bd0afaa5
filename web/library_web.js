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

  web_software_renderer: function () {
    if (typeof Module['softwareRenderer'] === 'boolean') return Module['softwareRenderer'] ? 1 : 0;
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return 0;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return /swiftshader|llvmpipe|softpipe|software|basic render/i.test(name) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  web_storage_owned: function () {
    return Module['webStorage'] && Module['webStorage'].owner ? 1 : 0;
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

  web_browser_language: function () {
    var language = (typeof navigator !== 'undefined' && navigator.language) ? navigator.language : '';
    return allocateUTF8(language);
  },

  web_page_language: function (language) {
    if (typeof Page !== 'undefined' && Page.setLanguage) Page.setLanguage(UTF8ToString(language));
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
    // The page's text of `key` in the game's language.
    text: function (key) {
      return typeof Page !== 'undefined' && Page.text ? Page.text(key) : key;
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
    title.textContent = WebAds.text(rewarded ? 'rewardedAd' : 'ad');
    var count = WebAds.style(document.createElement('div'), {fontSize: '48px', margin: '12px 0'});
    var close = WebAds.style(document.createElement('button'), {
      position: 'absolute', top: 'calc(16px + env(safe-area-inset-top, 0px))',
      right: 'calc(16px + env(safe-area-inset-right, 0px))', width: '44px', height: '44px',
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
    if (rewarded) {
      // A player who closes early should know what it costs.
      var note = WebAds.style(document.createElement('div'), {font: '500 16px/1.4 system-ui, sans-serif',
        padding: '0 24px', textAlign: 'center'});
      note.id = 'ad-note';
      note.textContent = WebAds.text('rewardNote');
      overlay.appendChild(note);
    }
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
    var root = document.documentElement.style;
    if (visible && !WebAds.banner) {
      var strip = document.createElement('div');
      strip.id = 'ad-banner';
      strip.textContent = WebAds.text('ad');
      document.body.appendChild(strip);
      WebAds.banner = strip;
      // The game's canvas ends above the banner, which ends above the home indicator.
      root.setProperty('--banner-room', 'calc(50px + env(safe-area-inset-bottom, 0px))');
    } else if (!visible && WebAds.banner) {
      WebAds.banner.remove();
      WebAds.banner = null;
      root.setProperty('--banner-room', '0px');
    }
  },

  // The safe-area insets over the canvas in CSS pixels (left, right, top, bottom) into `out`.
  web_safe_insets: function (out) {
    var insets = typeof Page !== 'undefined' && Page.insets ? Page.insets() : [0, 0, 0, 0];
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = insets[i];
  },
});
