// Plays the web build in headless Chromium on a portrait phone screen with touch, and checks what
// a player would: the page loads and draws, the first touch starts play, a drag steers the leader,
// the level ends, the level number and money are the same after a reload and in a new tab, and a
// level chosen in the page address leaves them as they were.
//
//   node browser-test.js [SITE_DIR]
//
// SITE_DIR defaults to build-web/site (tools/web.sh --build-only makes it). The browser is the
// chromium on PATH (or $CHROMIUM). Screenshots go to $WEB_TEST_OUT (default build-web/test-output).
// The game's trace arrives on the console as "TRACE <json>" lines; storage reports as "STORAGE ...".
// Ends with "browser: N passed, N failed"; exit code 1 when any check failed.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {decodePng, colourStats} = require('./png');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.argv[2] || path.join(ROOT, 'build-web', 'site'));
const OUT = path.resolve(process.env.WEB_TEST_OUT || path.join(ROOT, 'build-web', 'test-output'));
// A phone held upright: CSS pixels and the device pixel ratio.
const PHONE = {width: 390, height: 844, scale: 2};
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

// Serves the page on 127.0.0.1 (a free port), .wasm as application/wasm.
function serve(folder) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.svg': 'image/svg+xml'};
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Every trace record of the page, tagged with the page load it came from.
class Trace {
  constructor() {
    this.records = [];
    this.storage = [];
    this.load = 0;
    this.errors = [];
  }

  watch(page) {
    page.on('console', (message) => {
      const text = message.text();
      if (text.startsWith('TRACE ')) {
        try {
          const record = JSON.parse(text.slice(6));
          record._load = this.load;
          this.records.push(record);
        } catch (e) {
          this.errors.push(`unreadable trace line: ${text.slice(0, 120)}`);
        }
      } else if (text.startsWith('STORAGE ')) {
        this.storage.push({load: this.load, text});
      } else if (message.type() === 'error') {
        this.errors.push(text);
      }
    });
    page.on('pageerror', (error) => this.errors.push(`page error: ${error.message}`));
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

async function waitForBoot(trace, load, page) {
  const boot = await trace.waitFor(load, (r) => r.kind === 'web' && r.op === 'boot', 60, page);
  const started = await trace.waitFor(load, (r) => r.kind === 'analytics' && r.type === 'level_started', 30, page);
  return {boot, started};
}

async function run(chromium, executablePath) {
  fs.mkdirSync(OUT, {recursive: true});
  const server = await serve(SITE);
  const url = `http://127.0.0.1:${server.address().port}/`;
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
  });
  const trace = new Trace();
  try {
    let page = context.pages()[0] || await context.newPage();
    trace.watch(page);
    let cdp = await context.newCDPSession(page);
    let finger = new Finger(cdp);

    // 1. The page loads, sizes its canvas for the pixel ratio and boots the level.
    await page.goto(url);
    const first = await waitForBoot(trace, 0, page);
    check('page boots the game', !!first.boot, first.boot ? '' : 'no boot record within 60 s');
    if (!first.boot) return;
    const wanted = [PHONE.width * PHONE.scale, PHONE.height * PHONE.scale];
    check('canvas is sized for the pixel ratio', sameJson(first.boot.screen, wanted),
      `drawing buffer ${first.boot.screen}, wanted ${wanted}`);
    const gameWanted = [720, Math.round(wanted[1] * 720 / wanted[0])];
    check('the game sees the screen in 720-pixel-wide reference pixels', sameJson(first.boot.gameScreen, gameWanted),
      `game screen ${first.boot.gameScreen}, wanted ${gameWanted}`);
    check('the renderer runs', first.boot.renderer === true, `renderer: ${first.boot.renderer}`);
    check('level starts', !!first.started, first.started ? `level ${first.started.level}` : 'no level_started record');
    const firstStored = trace.of(0, (r) => r.kind === 'stored')[0];
    check('a fresh browser has no saved progress', firstStored && sameJson(firstStored.documents, {}),
      firstStored ? JSON.stringify(firstStored.documents).slice(0, 120) : 'no stored record');
    await page.waitForTimeout(1500);
    await screenshot(page, 'start.png');

    // 2. The first touch (outside the top of the screen) starts play.
    check('nothing plays before the first touch', trace.of(0, (r) => r.kind === 'play').length === 0);
    await finger.tap(page, PHONE.width / 2, PHONE.height * 0.7);
    const play = await trace.waitFor(0, (r) => r.kind === 'play', 10, page);
    check('the first touch starts play', play && play.input === 'touch', play ? JSON.stringify(play) : 'no play record');

    // 3. A sideways drag moves the leader sideways.
    const steering = await steer(page, trace, 0, finger);
    check('a drag moves the leader sideways (both ways)', steering.ok, steering.detail);
    await screenshot(page, 'playing.png');

    // 4. The level ends: completed or failed. Touches keep coming (the finish column is built one
    // member per touch).
    let lastTap = 0;
    const ending = await trace.waitFor(0,
      (r) => r.kind === 'analytics' && (r.type === 'level_completed' || r.type === 'level_failed'),
      LEVEL_END_SECONDS, page, async () => {
        if (Date.now() - lastTap > 400) {
          lastTap = Date.now();
          await finger.tap(page, PHONE.width / 2, PHONE.height * 0.6);
        }
      });
    check('the level ends (completed or failed)', !!ending,
      ending ? `${ending.type} at level ${ending.level}` : `no level_completed or level_failed within ${LEVEL_END_SECONDS} s`);
    await page.waitForTimeout(1500);
    await screenshot(page, 'level-end.png');

    // 5. Hidden pages stop and write their stores back; shown again, they go on.
    await page.evaluate(() => {
      window.__visible = false;
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => !window.__visible});
      Object.defineProperty(document, 'visibilityState', {configurable: true,
        get: () => (window.__visible ? 'visible' : 'hidden')});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const paused = await trace.waitFor(0, (r) => r.kind === 'web' && r.op === 'pause', 5, page);
    const frameAtPause = paused ? paused.frame : -1;
    await page.waitForTimeout(700);
    const framesWhileHidden = trace.of(0, (r) => r.frame > frameAtPause + 1).length;
    await page.evaluate(() => {
      window.__visible = true;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const resumed = await trace.waitFor(0, (r) => r.kind === 'web' && r.op === 'resume', 5, page);
    check('a hidden page pauses and resumes', !!paused && !!resumed && framesWhileHidden === 0,
      `pause ${!!paused}, resume ${!!resumed}, records of later frames while hidden: ${framesWhileHidden}`);
    check('a hidden page writes its stores back',
      trace.storage.some((s) => s.load === 0 && /flushed .*\(hidden\)/.test(s.text)),
      trace.storage.filter((s) => s.load === 0).map((s) => s.text).slice(-3).join('; '));

    // 6. Turning the phone relayouts the screen.
    await page.setViewportSize({width: PHONE.height, height: PHONE.width});
    const turned = await trace.waitFor(0, (r) => r.kind === 'web' && r.op === 'resize', 5, page);
    await page.setViewportSize({width: PHONE.width, height: PHONE.height});
    check('turning the screen resizes the game', turned && turned.screen[0] > turned.screen[1],
      turned ? `screen ${turned.screen}` : 'no resize record');
    await page.waitForTimeout(500);

    // 7. The level and money survive a reload.
    const saved = await storedDocuments(page);
    const progress = progressOf(saved);
    const firstLevel = first.started ? first.started.level : undefined;
    check('progress documents are stored', Object.keys(saved).length > 0,
      `${Object.keys(saved).join(', ')}; level ${progress.level}, money ${progress.money}`);

    trace.load = 1;
    await page.reload();
    const second = await waitForBoot(trace, 1, page);
    const secondStored = trace.of(1, (r) => r.kind === 'stored')[0];
    const differing = secondStored ? differingDocuments(saved, secondStored.documents) : ['(no stored record)'];
    check('after a reload the stored documents are as before', differing.length === 0,
      differing.length ? `differing: ${differing.join(', ')}` : `${Object.keys(saved).length} documents`);
    const reloaded = secondStored ? progressOf(secondStored.documents) : {};
    check('after a reload the level and money are as before',
      second.started && second.started.level === (progress.level !== undefined ? progress.level : firstLevel) &&
        reloaded.money === progress.money,
      `level_started ${second.started ? second.started.level : 'missing'}, stored level ${reloaded.level}, ` +
        `money ${reloaded.money}; before: level ${progress.level !== undefined ? progress.level : firstLevel}, ` +
        `money ${progress.money}`);
    await page.waitForTimeout(1000);
    await screenshot(page, 'after-reload.png');

    // 8. A level chosen in the page address is played on a throwaway copy of the stores: the player's
    // stored level and money are unchanged, and a new tab (the old one closed) finds them as before.
    const beforeLink = await storedDocuments(page);
    const beforeLinkProgress = progressOf(beforeLink);
    trace.load = 2;
    await page.close();
    page = await context.newPage();
    trace.watch(page);
    await page.goto(url + '?level=3');
    const chosen = await waitForBoot(trace, 2, page);
    await page.waitForTimeout(1500);
    const afterLink = await storedDocuments(page);
    const changedByLink = differingDocuments(beforeLink, afterLink);
    check('a level chosen in the address is played', chosen.started && chosen.started.level === 3,
      `level_started ${chosen.started ? chosen.started.level : 'missing'}`);
    check('a level chosen in the address leaves the stored level and documents unchanged',
      changedByLink.length === 0 && progressOf(afterLink).level === beforeLinkProgress.level,
      `stored level ${progressOf(afterLink).level} (before: ${beforeLinkProgress.level})` +
        (changedByLink.length ? `; differing: ${changedByLink.join(', ')}` : ''));
    trace.load = 3;
    await page.close();
    page = await context.newPage();
    trace.watch(page);
    await page.goto(url);
    const third = await waitForBoot(trace, 3, page);
    const thirdStored = trace.of(3, (r) => r.kind === 'stored')[0];
    const thirdProgress = thirdStored ? progressOf(thirdStored.documents) : {};
    const expectedLevel = beforeLinkProgress.level !== undefined ? beforeLinkProgress.level : firstLevel;
    check('a new tab finds the stored level and money as before the link',
      third.started && third.started.level === expectedLevel && thirdProgress.level === beforeLinkProgress.level &&
        thirdProgress.money === progress.money,
      `level_started ${third.started ? third.started.level : 'missing'} (expected ${expectedLevel}), ` +
        `stored level ${thirdProgress.level}, money ${thirdProgress.money} (before: ${progress.money})`);

    // 9. The touch path on the test track, whose crowd runs on any build of the game content.
    trace.load = 4;
    await page.close();
    page = await context.newPage();
    trace.watch(page);
    cdp = await context.newCDPSession(page);
    finger = new Finger(cdp);
    await page.goto(url + '?template=Templates/Tracks/TestTrack');
    const track = await waitForBoot(trace, 4, page);
    await page.waitForTimeout(500);
    await finger.tap(page, PHONE.width / 2, PHONE.height * 0.7);
    const trackPlay = await trace.waitFor(4, (r) => r.kind === 'play', 10, page);
    const trackSteering = await steer(page, trace, 4, finger);
    check('on the test track a touch starts play and drags steer both ways',
      !!track.boot && !!trackPlay && trackSteering.ok, trackSteering.detail);
    await screenshot(page, 'test-track.png');
    const mouseSteering = await steer(page, trace, 4, new Mouse(page));
    check('a mouse drag steers too', mouseSteering.ok, mouseSteering.detail);

    const errors = trace.errors.filter((e) => !/favicon|GPU stall|GL Driver Message/.test(e));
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
