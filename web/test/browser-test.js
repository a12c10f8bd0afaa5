// Plays the web build in headless Chromium on a portrait phone screen with touch, and checks what
// a player would: the page loads and draws, the first touch starts play, a drag steers the leader,
// level 1 is completed and its buttons lead to level 2, the game holds the same level and money
// after a reload and in a new tab, one tab at a time owns the stores (a tab that lost them writes
// nothing), a level chosen in the page address leaves them as they were, and a browser whose
// IndexedDB throws still plays and says once that progress cannot be saved.
//
//   node browser-test.js [SITE_DIR]
//
// SITE_DIR defaults to build-web/site (tools/web.sh --build-only makes it). The browser is the
// chromium on PATH (or $CHROMIUM). Screenshots go to $WEB_TEST_OUT (default build-web/test-output).
// The game's trace arrives on the console as "TRACE <json>" lines; storage reports as "STORAGE ...".
// Ends with "browser: N passed, N failed"; exit code 1 when any check failed.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync, spawn} = require('child_process');
const {decodePng, colourStats} = require('./png');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.argv[2] || path.join(ROOT, 'build-web', 'site'));
const OUT = path.resolve(process.env.WEB_TEST_OUT || path.join(ROOT, 'build-web', 'test-output'));
// A phone held upright: CSS pixels and the device pixel ratio.
const PHONE = {width: 390, height: 844, scale: 3};
// The drawing buffer's pixel ratio at the start: the device's, capped.
const PIXEL_RATIO_CAP = 2;
// How long the frame times are measured while steering.
const FRAME_SECONDS = 10;
// How long the level may take to end (the game runs in real time; software WebGL is slow).
const LEVEL_END_SECONDS = Number(process.env.WEB_TEST_LEVEL_SECONDS || 150);
const TOTAL_SECONDS = LEVEL_END_SECONDS + 180;

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch (e) { /* not this one */ }
  }
  return '';
}

// Serves the page with the game's own server (tools/web-server.py, on a free port); resolves to its address.
function serve(folder) {
  const server = spawn(process.env.PYTHON || 'python3', [path.join(ROOT, 'tools', 'web-server.py'), '--port', '0',
    '--dir', folder, '--quiet'], {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let text = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the page's server stopped (${code})`)));
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const line = /^(http:\/\/\S+)\n/.exec(text);
      if (line) resolve({url: line[1], close: () => server.kill()});
    });
  });
}

// Every trace record of the pages, tagged with the page load it came from (a page's `load`, set
// when it is watched and changed before a reload).
class Trace {
  constructor() {
    this.records = [];
    this.storage = [];
    this.pageLines = [];
    this.errors = [];
  }

  watch(page, load) {
    page.__load = load;
    page.on('console', (message) => {
      const text = message.text();
      if (text.startsWith('TRACE ')) {
        try {
          const record = JSON.parse(text.slice(6));
          record._load = page.__load;
          this.records.push(record);
        } catch (e) {
          this.errors.push(`unreadable trace line: ${text.slice(0, 120)}`);
        }
      } else if (text.startsWith('STORAGE ')) {
        this.storage.push({load: page.__load, text});
      } else if (text.startsWith('PAGE ')) {
        this.pageLines.push({load: page.__load, text});
      } else if (message.type() === 'error') {
        this.errors.push(text);
      }
    });
    page.on('pageerror', (error) => this.errors.push(`page error: ${error.message}`));
  }

  storageOf(load) {
    return this.storage.filter((s) => s.load === load).map((s) => s.text);
  }

  of(load, predicate) {
    return this.records.filter((r) => r._load === load && predicate(r));
  }

  async waitFor(load, predicate, seconds, page, whileWaiting) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const found = this.of(load, predicate);
      if (found.length) return found[0];
      if (Date.now() > end) return null;
      if (whileWaiting) await whileWaiting();
      await page.waitForTimeout(100);
    }
  }
}

// Touches through the browser's input pipeline (real touch events on the canvas).
class Finger {
  constructor(cdp) {
    this.cdp = cdp;
  }

  async send(type, x, y) {
    const points = type === 'touchEnd' ? [] : [{x, y, id: 1, radiusX: 2, radiusY: 2, force: 1}];
    await this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  }

  async tap(page, x, y) {
    await this.send('touchStart', x, y);
    await page.waitForTimeout(60);
    await this.send('touchEnd', x, y);
  }

  async drag(page, x0, x1, y, milliseconds) {
    const steps = 20;
    await this.send('touchStart', x0, y);
    for (let i = 1; i <= steps; i++) {
      await page.waitForTimeout(milliseconds / steps);
      await this.send('touchMove', x0 + ((x1 - x0) * i) / steps, y);
    }
    await page.waitForTimeout(50);
    await this.send('touchEnd', x1, y);
  }
}

// A mouse does what a finger does, for desktop browsers.
class Mouse {
  constructor(page) {
    this.page = page;
  }

  async tap(page, x, y) {
    await page.mouse.click(x, y);
  }

  async drag(page, x0, x1, y, milliseconds) {
    const steps = 20;
    await page.mouse.move(x0, y);
    await page.mouse.down();
    for (let i = 1; i <= steps; i++) {
      await page.waitForTimeout(milliseconds / steps);
      await page.mouse.move(x0 + ((x1 - x0) * i) / steps, y);
    }
    await page.waitForTimeout(50);
    await page.mouse.up();
  }
}

async function screenshot(page, name) {
  const file = path.join(OUT, name);
  await page.screenshot({path: file});
  const stats = colourStats(decodePng(fs.readFileSync(file)));
  const ok = stats.distinct >= 100 && stats.topShare < 0.9;
  check(`screenshot ${name} shows a picture`, ok,
    `${stats.distinct} colours, most common ${(stats.topShare * 100).toFixed(1)}%, ${file}`);
}

// The documents in the page's data folder, read through its file system (payloads parsed).
async function storedDocuments(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const FS = Module.FS;
    FS.syncfs(false, () => {
      const out = {};
      for (const name of FS.readdir('/data')) {
        // A .journal holds a queue's appends since its last fold, not a document: the game folds it at start.
        if (name.startsWith('.') || name.endsWith('.bak') || name.endsWith('.tmp') || name.endsWith('.journal')) continue;
        const text = FS.readFile('/data/' + name, {encoding: 'utf8'});
        const payload = text.slice(text.indexOf('\n') + 1);
        try {
          out[name] = JSON.parse(payload);
        } catch (e) {
          out[name] = payload;
        }
      }
      resolve(out);
    });
  }));
}

// Level number and money as the stores hold them, wherever in the documents they are.
function progressOf(documents) {
  const found = {};
  const visit = (value) => {
    if (!value || typeof value !== 'object') return;
    for (const [key, inner] of Object.entries(value)) {
      if (key === 'SceneSaved' && typeof inner === 'number') found.level = inner;
      else if (key === 'money' && typeof inner === 'number') found.money = inner;
      else visit(inner);
    }
  };
  visit(documents);
  return found;
}

// JSON text with object keys in sorted order, so that equal values give equal text.
function canonical(value) {
  if (Array.isArray(value)) return `[${value.map(canonical).join(',')}]`;
  if (value && typeof value === 'object') {
    return `{${Object.keys(value).sort().map((k) => `${JSON.stringify(k)}:${canonical(value[k])}`).join(',')}}`;
  }
  return JSON.stringify(value);
}

function sameJson(a, b) {
  return canonical(a) === canonical(b);
}

// Names of the documents that are not the same in both sets.
function differingDocuments(a, b) {
  const names = new Set([...Object.keys(a), ...Object.keys(b)]);
  return [...names].filter((name) => !sameJson(a[name], b[name])).sort();
}

// Drags right, then left, and reads the leader's sideways position from the trace before and after.
async function steer(page, trace, load, finger) {
  const leaderX = () => {
    // The page's own leader record, or the game's crowd record where a track has one.
    const all = trace.of(load, (r) => r.kind === 'leader' || (r.kind === 'crowd' && Array.isArray(r.leader)));
    if (!all.length) return null;
    const last = all[all.length - 1];
    return last.kind === 'leader' ? last.x : last.leader[0];
  };
  await page.waitForTimeout(800);
  const before = leaderX();
  await finger.drag(page, PHONE.width * 0.5, PHONE.width * 0.8, PHONE.height * 0.7, 600);
  await page.waitForTimeout(700);
  const right = leaderX();
  await finger.drag(page, PHONE.width * 0.8, PHONE.width * 0.3, PHONE.height * 0.7, 600);
  await page.waitForTimeout(700);
  const left = leaderX();
  const ok = before !== null && right !== null && left !== null && Math.abs(right - before) > 0.2 &&
    Math.abs(left - right) > 0.2 && Math.sign(left - right) === -Math.sign(right - before);
  if (before === null && right === null && left === null) {
    return {ok: false, detail: 'no leader on this level (no leader or crowd record in the trace)'};
  }
  const show = (x) => (x === null ? 'none' : x.toFixed(3));
  return {ok, detail: `leader x ${show(before)} -> ${show(right)} (drag right) -> ${show(left)} (drag left)`};
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))] : NaN;
}

// Steers back and forth for FRAME_SECONDS while the page records the time between its animation
// frames; prints the median and 95th percentile and where the pixel ratio went (a figure, not a
// check: machines differ).
async function frameTimes(page, trace, load, finger) {
  await page.evaluate(() => {
    window.__frameTimes = [];
    let last = 0;
    const tick = (now) => {
      if (last) window.__frameTimes.push(now - last);
      last = now;
      if (!window.__frameTimesDone) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const end = Date.now() + FRAME_SECONDS * 1000;
  let right = true;
  while (Date.now() < end) {
    await finger.drag(page, PHONE.width * (right ? 0.35 : 0.65), PHONE.width * (right ? 0.65 : 0.35),
      PHONE.height * 0.7, 800);
    right = !right;
  }
  const times = await page.evaluate(() => {
    window.__frameTimesDone = true;
    return window.__frameTimes;
  });
  const sorted = times.slice().sort((a, b) => a - b);
  const ratios = trace.of(load, (r) => r.kind === 'web' && r.op === 'resolution').map((r) => r.pixelRatio);
  const boot = trace.of(load, (r) => r.kind === 'web' && r.op === 'boot')[0];
  const median = percentile(sorted, 50);
  console.log(`frame time at pixel ratio ${PHONE.scale}, ${FRAME_SECONDS} s of steering: median ${median.toFixed(1)} ms, ` +
    `95th percentile ${percentile(sorted, 95).toFixed(1)} ms over ${sorted.length} frames; drawing buffer ratio ` +
    `${[boot ? boot.pixelRatio : '?', ...ratios].join(' -> ')}`);
}

// Brings the leader back to the middle of the track (level 1 is completed by running straight).
async function centre(page, trace, load, finger) {
  let x = null;
  for (let i = 0; i < 4; i++) {
    const all = trace.of(load, (r) => r.kind === 'leader');
    x = all.length ? all[all.length - 1].x : null;
    if (x === null || Math.abs(x) < 0.15) break;
    // About 3.6 units of track per screen width dragged.
    const dx = Math.max(-0.4, Math.min(0.4, -x / 3.6)) * PHONE.width;
    await finger.drag(page, PHONE.width / 2, PHONE.width / 2 + dx, PHONE.height * 0.7, 300);
    await page.waitForTimeout(400);
  }
  return x;
}

async function waitForBoot(trace, load, page) {
  const boot = await trace.waitFor(load, (r) => r.kind === 'web' && r.op === 'boot', 60, page);
  const started = await trace.waitFor(load, (r) => r.kind === 'analytics' && r.type === 'level_started', 30, page);
  return {boot, started};
}

// Hides the page as a phone does when another app comes to the front (headless pages never hide
// by themselves), or shows it again.
async function setHidden(page, hidden) {
  await page.evaluate((hide) => {
    if (!window.__visibilityOverridden) {
      window.__visibilityOverridden = true;
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => !!window.__hidden});
      Object.defineProperty(document, 'visibilityState', {configurable: true,
        get: () => (window.__hidden ? 'hidden' : 'visible')});
    }
    window.__hidden = hide;
    document.dispatchEvent(new Event('visibilitychange'));
    if (hide) window.dispatchEvent(new Event('pagehide'));
  }, hidden);
}

// What the running game holds (its live values, not the stored ones).
async function liveProgress(page) {
  return page.evaluate(() => (typeof Module !== 'undefined' && Module.probe ? Module.probe('progress') : {}));
}

// The buttons a touch could press now, with their centres in page pixels.
async function buttonsOnScreen(page) {
  return page.evaluate(() => {
    if (typeof Module === 'undefined' || !Module.probe) return [];
    const r = Module.canvas.getBoundingClientRect();
    return Module.probe('buttons').map((b) => ({name: b.name, x: r.left + b.x * r.width, y: r.top + b.y * r.height}));
  });
}

// Presses the level end's buttons that lead on (claim, then next) until the next level starts.
async function pressOnToNextLevel(page, trace, load, finger, level, seconds) {
  const pressed = [];
  let lastPress = 0;
  const next = await trace.waitFor(load, (r) => r.kind === 'analytics' && r.type === 'level_started' && r.level === level,
    seconds, page, async () => {
      if (Date.now() - lastPress < 700) return;
      const shown = await buttonsOnScreen(page);
      // The money first, then on.
      const onward = shown.find((b) => /claim/i.test(b.name)) ||
        shown.find((b) => /continue|next|nothanks/i.test(b.name));
      if (!onward) return;
      lastPress = Date.now();
      pressed.push(onward.name);
      await finger.tap(page, onward.x, onward.y);
    });
  return {next, pressed};
}

// Where the canvas, the banner and the game's buttons are; buttons not whole on the screen are `broken`.
async function layoutOf(page) {
  const out = await page.evaluate(() => {
    const rect = (e) => {
      if (!e) return null;
      const r = e.getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height, bottom: r.bottom};
    };
    return {canvas: rect(Module.canvas), banner: rect(document.getElementById('ad-banner')),
      buttons: Module.probe('buttons')};
  });
  const slack = 0.002;
  out.broken = out.buttons.filter((b) => b.rect[0] < -slack || b.rect[1] < -slack || b.rect[2] > 1 + slack ||
    b.rect[3] > 1 + slack);
  out.bannerClear = !out.banner || out.canvas.bottom <= out.banner.top + 0.5;
  return out;
}

function describeLayout(layout) {
  const c = layout.canvas;
  return `canvas ${c.width.toFixed(0)}x${c.height.toFixed(0)} at ${c.left.toFixed(0)},${c.top.toFixed(0)}; ` +
    `banner ${layout.banner ? `from y ${layout.banner.top.toFixed(0)}` : 'none'}; buttons ` +
    `${layout.buttons.map((b) => b.name).join(', ') || 'none'}; not whole: ` +
    `${layout.broken.map((b) => b.name).join(', ') || 'none'}`;
}

async function openPage(context, trace, load) {
  const page = await context.newPage();
  trace.watch(page, load);
  const finger = new Finger(await context.newCDPSession(page));
  return {page, finger};
}

// The page's message that stops the game (another tab, a failed start), or null.
async function blockerOf(page) {
  return page.evaluate(() => {
    const box = document.querySelector('.blocker');
    if (!box) return null;
    return {id: box.id, text: box.firstChild.textContent, button: box.querySelector('button').textContent};
  });
}

async function waitForBlocker(page, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const box = await blockerOf(page);
    if (box || Date.now() > end) return box;
    await page.waitForTimeout(200);
  }
}

// Texts the page shows in the game's default language.
const TEXT = {
  otherTab: '游戏已在另一个标签页中打开',
  storageFailed: '此浏览器无法保存进度',
  downloadFailed: '游戏下载失败，请检查网络后重试。',
  noWebGL: '此浏览器无法显示本游戏的3D画面，请换用较新的浏览器。',
  retry: '重试',
};

async function run(chromium, executablePath) {
  fs.mkdirSync(OUT, {recursive: true});
  const server = await serve(SITE);
  const url = server.url;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web-test-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--disable-quic',
      // The page must not reach anything but this machine.
      '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'],
    viewport: {width: PHONE.width, height: PHONE.height},
    deviceScaleFactor: PHONE.scale,
    hasTouch: true,
    isMobile: true,
    // The game speaks the browser's language (Chinese unless English): the texts below are Chinese.
    locale: 'zh-CN',
  });
  const trace = new Trace();
  try {
    // 1. Tab B opens first on a fresh browser: level 1, nothing stored yet.
    const B = 'B';
    const tabB = context.pages()[0] || await context.newPage();
    trace.watch(tabB, B);
    await tabB.goto(url);
    const bootB = await waitForBoot(trace, B, tabB);
    check('tab B boots level 1', bootB.started && bootB.started.level === 1,
      bootB.started ? `level ${bootB.started.level}` : 'no level_started record');
    const storedB = trace.of(B, (r) => r.kind === 'stored')[0];
    check('a fresh browser has no saved progress', storedB && sameJson(storedB.documents, {}),
      storedB ? JSON.stringify(storedB.documents).slice(0, 120) : 'no stored record');
    // B is played: a drag steers, and the frame times of steering are measured.
    const fingerB = new Finger(await context.newCDPSession(tabB));
    await fingerB.tap(tabB, PHONE.width / 2, PHONE.height * 0.7);
    const steering = await steer(tabB, trace, B, fingerB);
    check('a drag moves the leader sideways (both ways)', steering.ok, steering.detail);
    await screenshot(tabB, 'playing.png');
    await frameTimes(tabB, trace, B, fingerB);

    // 2. Tab A opens: it takes the stores over, and B stops, saying so.
    let {page, finger} = await openPage(context, trace, 0);
    const encodings = {};
    page.on('response', (response) => {
      const name = path.basename(new URL(response.url()).pathname);
      if (/^game\./.test(name)) encodings[name] = response.headers()['content-encoding'] || 'none';
    });
    await page.goto(url);
    const first = await waitForBoot(trace, 0, page);
    check('page boots the game', !!first.boot, first.boot ? '' : 'no boot record within 60 s');
    if (!first.boot) return;
    const takenB = await trace.waitFor(B, (r) => r.kind === 'web' && r.op === 'stores-taken', 10, tabB);
    const blockedB = await blockerOf(tabB);
    check('tab B, whose stores tab A took over, stops and says the game is open in another tab',
      !!takenB && blockedB && blockedB.text === TEXT.otherTab,
      `stopped: ${!!takenB}, message: ${blockedB ? blockedB.text : 'none'}`);
    check('tab A owns the stores', trace.storageOf(0).some((t) => /owner \(waited\)/.test(t)),
      trace.storageOf(0).slice(0, 3).join('; '));
    const ratio = Math.min(PHONE.scale, PIXEL_RATIO_CAP);
    const wanted = [PHONE.width * ratio, PHONE.height * ratio];
    check('the drawing buffer starts at the device pixel ratio, capped', sameJson(first.boot.screen, wanted) &&
      first.boot.pixelRatio === ratio && first.boot.devicePixelRatio === PHONE.scale,
      `drawing buffer ${first.boot.screen} at ratio ${first.boot.pixelRatio} (device ${first.boot.devicePixelRatio}), ` +
        `wanted ${wanted}`);
    check('no multisampling on a software renderer', first.boot.antialias === false, `antialias: ${first.boot.antialias}`);
    const gameWanted = [720, Math.round(wanted[1] * 720 / wanted[0])];
    check('the game sees the screen in 720-pixel-wide reference pixels', sameJson(first.boot.gameScreen, gameWanted),
      `game screen ${first.boot.gameScreen}, wanted ${gameWanted}`);
    check('the renderer runs', first.boot.renderer === true, `renderer: ${first.boot.renderer}`);
    check('the page\'s files come compressed', ['game.js', 'game.wasm', 'game.data'].every(
      (n) => ['br', 'gzip'].includes(encodings[n])), JSON.stringify(encodings));
    const sizes = await page.evaluate(() => Loader.sizes);
    const loaded = trace.pageLines.find((l) => l.load === 0 && /^PAGE loaded/.test(l.text));
    const counted = Object.fromEntries((loaded ? loaded.text.slice(12).split(', ') : []).map((p) => {
      const [n, bytes] = p.split(' ');
      return [n, Number(bytes)];
    }));
    check('the loading bar counts every byte of the page\'s files',
      Object.keys(sizes).length === 3 && Object.entries(sizes).every(([n, size]) => counted[n] === size[0]),
      `counted ${JSON.stringify(counted)}, sizes ${JSON.stringify(sizes)}`);
    check('level starts', !!first.started, first.started ? `level ${first.started.level}` : 'no level_started record');
    await page.waitForTimeout(1500);
    await screenshot(page, 'start.png');

    // 3. The first touch (outside the top of the screen) starts play; held down, it runs the crowd
    // straight to the finish (level 1 is completed that way) and builds the finish column.
    check('nothing plays before the first touch', trace.of(0, (r) => r.kind === 'play').length === 0);
    await finger.send('touchStart', PHONE.width / 2, PHONE.height * 0.6);
    const play = await trace.waitFor(0, (r) => r.kind === 'play', 10, page);
    check('the first touch starts play', play && play.input === 'touch', play ? JSON.stringify(play) : 'no play record');
    const ending = await trace.waitFor(0,
      (r) => r.kind === 'analytics' && (r.type === 'level_completed' || r.type === 'level_failed'),
      LEVEL_END_SECONDS, page);
    await finger.send('touchEnd', PHONE.width / 2, PHONE.height * 0.6);
    check('level 1 is completed', ending && ending.type === 'level_completed',
      ending ? `${ending.type} at level ${ending.level}` : `no level_completed or level_failed within ${LEVEL_END_SECONDS} s`);
    // The level end's first button (the claim) comes up a moment after the level ends.
    for (let i = 0; i < 60 && (await buttonsOnScreen(page)).length === 0; i++) await page.waitForTimeout(250);
    await page.waitForTimeout(800);
    await screenshot(page, 'level-end.png');
    const portrait = await layoutOf(page);
    check('in portrait the level end\'s buttons are whole and the canvas makes room for the banner',
      portrait.buttons.length > 0 && portrait.broken.length === 0 && portrait.bannerClear,
      describeLayout(portrait));

    // 4. Turned sideways, the page shows the game in a portrait column, its panels whole.
    await page.setViewportSize({width: PHONE.height, height: PHONE.width});
    const recordsBefore = trace.of(0, () => true).length;
    await page.waitForTimeout(1000);
    const turned = trace.of(0, () => true).slice(recordsBefore).filter((r) => r.kind === 'web' && r.op === 'resize').pop();
    await screenshot(page, 'level-end-landscape.png');
    const landscape = await layoutOf(page);
    check('in landscape the game is a portrait column with whole buttons',
      !!turned && landscape.canvas.width < landscape.canvas.height &&
        Math.abs(landscape.canvas.left + landscape.canvas.width / 2 - PHONE.height / 2) < 2 &&
        landscape.buttons.length > 0 && landscape.broken.length === 0,
      (turned ? `drawing buffer ${turned.screen}; ` : 'no resize record; ') + describeLayout(landscape));
    await page.setViewportSize({width: PHONE.width, height: PHONE.height});
    await page.waitForTimeout(500);

    // The device's safe area (a notch, a home indicator) is kept clear by the screen UI.
    const cdpA = await context.newCDPSession(page);
    let insetsSet = true;
    try {
      await cdpA.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 47, bottom: 34, left: 0, right: 0}});
    } catch (e) {
      insetsSet = false;
    }
    if (insetsSet) {
      await page.waitForTimeout(600);
      const insets = await page.evaluate(() => Module.probe('insets'));
      const inset = await layoutOf(page);
      const topClear = 47 / PHONE.height;
      const crowding = inset.buttons.filter((b) => b.rect[1] < topClear);
      check('the safe-area insets reach the game and its buttons keep clear of them',
        insets.top > 0 && crowding.length === 0, `${JSON.stringify(insets)}; under the notch: ` +
          `${crowding.map((b) => b.name).join(', ') || 'nothing'}`);
      await screenshot(page, 'level-end-notch.png');
      await cdpA.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 0, bottom: 0, left: 0, right: 0}});
    } else {
      console.log('note: this browser cannot emulate safe-area insets; their check is left out');
    }

    // 5. The level end's buttons lead on to level 2.
    const onward = await pressOnToNextLevel(page, trace, 0, finger, 2, 40);
    check('the level end\'s buttons lead to level 2', !!onward.next, `pressed: ${onward.pressed.join(', ') || 'nothing'}`);
    await page.waitForTimeout(1000);

    // 6. Hidden pages stop and write their stores back; shown again, they go on.
    await setHidden(page, true);
    const paused = await trace.waitFor(0, (r) => r.kind === 'web' && r.op === 'pause', 5, page);
    const frameAtPause = paused ? paused.frame : -1;
    await page.waitForTimeout(700);
    const framesWhileHidden = trace.of(0, (r) => r.frame > frameAtPause + 1).length;
    await setHidden(page, false);
    const resumed = await trace.waitFor(0, (r) => r.kind === 'web' && r.op === 'resume', 5, page);
    check('a hidden page pauses and resumes', !!paused && !!resumed && framesWhileHidden === 0,
      `pause ${!!paused}, resume ${!!resumed}, records of later frames while hidden: ${framesWhileHidden}`);
    check('a hidden page writes its stores back', trace.storageOf(0).some((t) => /flushed .*\(hidden\)/.test(t)),
      trace.storageOf(0).slice(-3).join('; '));

    // 7. After a reload the game holds the level and money it held before.
    const live = await liveProgress(page);
    check('level 2 pays: the game holds level 2 and some money', live.level === 2 && live.money > 0, JSON.stringify(live));
    const saved = await storedDocuments(page);
    page.__load = 1;
    await page.reload();
    const second = await waitForBoot(trace, 1, page);
    const reloaded = await liveProgress(page);
    check('after a reload the game starts level 2 with the same money and upgrades',
      second.started && second.started.level === live.level && sameJson(reloaded, live),
      `level_started ${second.started ? second.started.level : 'missing'}, holds ${JSON.stringify(reloaded)}; ` +
        `before: ${JSON.stringify(live)}`);
    const secondStored = trace.of(1, (r) => r.kind === 'stored')[0];
    const differing = secondStored ? differingDocuments(saved, secondStored.documents) : ['(no stored record)'];
    check('after a reload the stored documents are as before', differing.length === 0,
      differing.length ? `differing: ${differing.join(', ')}` : `${Object.keys(saved).length} documents`);
    await page.waitForTimeout(1000);
    await screenshot(page, 'after-reload.png');

    // 8. A closes; B (still on level 1 in its memory) is then hidden and closed: it writes nothing,
    // and a new tab starts at level 2.
    const beforeClose = await liveProgress(page);
    await page.close();
    const flushesOfB = trace.storageOf(B).filter((t) => /flushed/.test(t)).length;
    await setHidden(tabB, true);
    await tabB.waitForTimeout(500);
    await tabB.close({runBeforeUnload: true});
    const lateFlushesOfB = trace.storageOf(B).filter((t) => /flushed/.test(t)).length - flushesOfB;
    check('tab B, hidden and closed after losing the stores, writes nothing', lateFlushesOfB === 0,
      `${lateFlushesOfB} flushes after A closed`);
    ({page, finger} = await openPage(context, trace, 2));
    await page.goto(url);
    const third = await waitForBoot(trace, 2, page);
    const thirdLive = await liveProgress(page);
    check('a new tab after A closed and B was hidden starts level 2 with A\'s money',
      third.started && third.started.level === 2 && sameJson(thirdLive, beforeClose),
      `level_started ${third.started ? third.started.level : 'missing'}, holds ${JSON.stringify(thirdLive)}; ` +
        `A held ${JSON.stringify(beforeClose)}`);

    // 9. A level chosen in the page address is played on a throwaway copy of the stores: the player's
    // stored level and money are unchanged, and a new tab (the old one closed) finds them as before.
    const beforeLink = await storedDocuments(page);
    await page.close();
    ({page, finger} = await openPage(context, trace, 3));
    // Its first load loses the data package: the page says so and offers to try again, which works.
    await page.route('**/game.data', (route) => route.abort('connectionreset'));
    await page.goto(url + '?level=3');
    const blockedLoad = await waitForBlocker(page, 20);
    check('a failed download shows a plain message with a retry button',
      blockedLoad && blockedLoad.id === 'start-failed' && blockedLoad.text === TEXT.downloadFailed &&
        blockedLoad.button === TEXT.retry, JSON.stringify(blockedLoad));
    await page.unroute('**/game.data');
    await page.click('.blocker button');
    const chosen = await waitForBoot(trace, 3, page);
    await page.waitForTimeout(1500);
    const afterLink = await storedDocuments(page);
    const changedByLink = differingDocuments(beforeLink, afterLink);
    check('a level chosen in the address is played', chosen.started && chosen.started.level === 3,
      `level_started ${chosen.started ? chosen.started.level : 'missing'}`);
    check('a level chosen in the address leaves the stored documents unchanged', changedByLink.length === 0,
      changedByLink.length ? `differing: ${changedByLink.join(', ')}` : `${Object.keys(afterLink).length} documents`);
    await page.close();
    ({page, finger} = await openPage(context, trace, 4));
    await page.goto(url);
    const fourth = await waitForBoot(trace, 4, page);
    const fourthLive = await liveProgress(page);
    check('a new tab after the link finds level 2 and the money as before',
      fourth.started && fourth.started.level === 2 && sameJson(fourthLive, beforeClose),
      `level_started ${fourth.started ? fourth.started.level : 'missing'}, holds ${JSON.stringify(fourthLive)}`);

    // 10. The touch path on the test track, whose crowd runs on any build of the game content, on a
    // browser whose IndexedDB throws: the game plays and the player is told once that progress
    // cannot be saved.
    await page.close();
    ({page, finger} = await openPage(context, trace, 5));
    await page.addInitScript(() => {
      IDBFactory.prototype.open = function () { throw new DOMException('refused by the test', 'UnknownError'); };
    });
    await page.goto(url + '?template=Templates/Tracks/TestTrack');
    const track = await waitForBoot(trace, 5, page);
    await page.waitForTimeout(500);
    await finger.tap(page, PHONE.width / 2, PHONE.height * 0.7);
    const trackPlay = await trace.waitFor(5, (r) => r.kind === 'play', 10, page);
    const trackSteering = await steer(page, trace, 5, finger);
    check('on the test track a touch starts play and drags steer both ways',
      !!track.boot && !!trackPlay && trackSteering.ok, trackSteering.detail);
    await screenshot(page, 'test-track.png');
    const notices = trace.pageLines.filter((l) => l.load === 5 && /^PAGE notice/.test(l.text));
    check('a browser whose IndexedDB throws tells the player once that progress cannot be saved',
      notices.length === 1 && notices[0].text.endsWith(TEXT.storageFailed), notices.map((l) => l.text).join('; '));
    const mouseSteering = await steer(page, trace, 5, new Mouse(page));
    check('a mouse drag steers too', mouseSteering.ok, mouseSteering.detail);

    // 11. A browser that names WebGL2 but gives no such context gets a plain message, not a hang.
    await page.close();
    ({page, finger} = await openPage(context, trace, 6));
    await page.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    });
    await page.goto(url + '?level=1');
    const noGl = await waitForBlocker(page, 10);
    check('a browser without a WebGL2 context gets a plain message with a retry button',
      noGl && noGl.text === TEXT.noWebGL && noGl.button === TEXT.retry, JSON.stringify(noGl));

    // Wherever a full-screen advertisement came up, the game under it stood still.
    const adPauses = trace.records.filter((r) => r.kind === 'web' && r.op === 'ad-pause');
    const steppedUnderAds = adPauses.filter((p) => {
      const resume = trace.records.find((r) => r._load === p._load && r.kind === 'web' && r.op === 'ad-resume' &&
        r.frame >= p.frame);
      return trace.records.some((r) => r._load === p._load && r.frame > p.frame + 1 &&
        (!resume || r.frame < resume.frame) && r.kind !== 'web' && r.kind !== 'ad');
    });
    if (adPauses.length) {
      check('a full-screen advertisement pauses the game under it', steppedUnderAds.length === 0,
        `${adPauses.length} shown, ${steppedUnderAds.length} with game frames under them`);
    } else {
      console.log('note: no full-screen advertisement came up in this run');
    }

    // The failed downloads above are the test's own doing.
    const errors = trace.errors.filter((e) => !/favicon|GPU stall|GL Driver Message|Failed to load resource/.test(e));
    check('no errors on the console', errors.length === 0, errors.slice(0, 3).join(' | '));
  } finally {
    fs.writeFileSync(path.join(OUT, 'trace.jsonl'), trace.records.map((r) => JSON.stringify(r)).join('\n') + '\n');
    await context.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function main() {
  const executablePath = findChromium();
  if (!executablePath) {
    console.log('browser: SKIPPED: no chromium on PATH (Debian package chromium)');
    return 0;
  }
  if (!fs.existsSync(path.join(SITE, 'game.wasm'))) {
    console.log(`browser: ${SITE} holds no build (run tools/web.sh --build-only)`);
    return 1;
  }
  const {chromium} = require('playwright-core');
  const timer = setTimeout(() => {
    console.log(`browser: gave up after ${TOTAL_SECONDS} s`);
    process.exit(1);
  }, TOTAL_SECONDS * 1000);
  try {
    await run(chromium, executablePath);
  } catch (error) {
    check('the test ran to its end', false, error.stack || String(error));
  }
  clearTimeout(timer);
  console.log(`screenshots and trace: ${OUT}`);
  console.log(`browser: ${passed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code));
