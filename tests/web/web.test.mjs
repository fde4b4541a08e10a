// The web build in Debian's Chromium: the page boots to the home room, a page
// is drawn and saved through the game's own scripted input (object names),
// survives a reload through IndexedDB and is listed in the popup again; the
// browser's mouse, touch (two fingers) and Escape key reach the game; the
// canvas follows the window at three screen shapes; a tour visits every
// room. The same page served without cross-origin isolation plays its build
// without threads. Fails on any console error, any uncaught page error and
// any request to an address other than 127.0.0.1.
// Usage: node --test web.test.mjs  (KIVVO_WEB_BUILD: the built page's folder)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import zlib from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { readPng, meanColour } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = path.resolve(process.env.KIVVO_WEB_BUILD || path.join(root, 'build-web'));
const out = path.join(site, 'test-web');
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const SHAPES = [[1920, 1080], [2340, 1080], [2048, 1536]];
// CI's short run: the tour of the rooms and the figures are left out.
const QUICK = process.env.KIVVO_WEB_QUICK === '1';
const figures = {};
let server, plainServer, browser, context, page, base;
const consoleLines = [];   // every console line of the page, in order
const problems = [];       // console errors, page errors, outside requests

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch {}
  }
  return '/usr/bin/chromium';
}

function startServer(...options) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', [path.join(root, 'scripts/serve-web.py'), site, '0', '-q', ...options],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
    p.stdout.once('data', (d) => {
      const m = /Serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(d.toString());
      m ? resolve({ p, url: m[1] }) : reject(new Error('server said ' + d));
    });
    p.once('exit', (code) => reject(new Error('the server ended: ' + code)));
  });
}

function watch(pg) {
  pg.on('console', (m) => {
    const line = m.text();
    consoleLines.push(line);
    if (m.type() === 'error') problems.push('console error: ' + line);
  });
  pg.on('pageerror', (e) => problems.push('page error: ' + e));
}

// Resolves when a console line after index `from` contains `text`.
async function waitForLine(text, from = 0, seconds = 30) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const i = consoleLines.findIndex((l, k) => k >= from && l.includes(text));
    if (i >= 0) return i;
    if (Date.now() > until) throw new Error(`no console line "${text}" in ${seconds} s; last lines:\n` + consoleLines.slice(-15).join('\n'));
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Plays a script of the desktop's scripted runs on the running game; returns
// the console lines it printed.
async function play(lines, seconds = 60) {
  const from = consoleLines.length;
  const started = await page.evaluate((t) => window.kivvo.runScript(t), lines.join('\n'));
  assert.equal(started, 0, 'script refused: ' + consoleLines.slice(from).join('\n'));
  await page.waitForFunction(() => window.kivvo.scriptState() !== 0, null, { timeout: seconds * 1000, polling: 50 });
  const state = await page.evaluate(() => window.kivvo.scriptState());
  const said = consoleLines.slice(from);
  assert.equal(state, 1, 'script failed:\n' + said.filter((l) => /fail|error/i.test(l)).join('\n'));
  return said;
}

// Every third way back from a drawing room the home room shows an
// interstitial first: it is closed as a child would.
async function closeInterstitial() {
  await play(['wait 1']);
  const state = await page.evaluate(() => window.kivvo.describe('OnInterstitialClosed'));
  if (state === 'active, interactable') await play(['tap @OnInterstitialClosed', 'wait 1']);
}

function printed(said, name) {
  const line = said.find((l) => l.startsWith(`@${name}: `));
  assert.ok(line, `no print of @${name} in:\n` + said.join('\n'));
  return line.slice(name.length + 3);
}

async function shot(name) {
  const file = path.join(out, name + '.png');
  await page.screenshot({ path: file });
  return file;
}

async function openPage() {
  const from = consoleLines.length;
  const t0 = Date.now();
  await page.goto(base);
  await waitForLine('Scene MainMenuScene loaded', from, 30);
  return (Date.now() - t0) / 1000;
}

before(async () => {
  ({ p: server, url: base } = await startServer());
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    // Chromium's sandbox cannot run as root: only then does playwright pass --no-sandbox.
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-gpu'],
  });
  ({ context, page } = await newSession());
});

// A context of its own (its own IndexedDB), watched.
async function newSession() {
  const ctx = await browser.newContext({ viewport: { width: SHAPES[0][0], height: SHAPES[0][1] }, acceptDownloads: true });
  ctx.on('request', (r) => {
    const u = new URL(r.url());
    if (u.protocol === 'data:' || u.protocol === 'blob:') return;
    if (u.hostname !== '127.0.0.1') problems.push('request outside 127.0.0.1: ' + r.url());
  });
  const pg = await ctx.newPage();
  watch(pg);
  return { context: ctx, page: pg };
}

after(async () => {
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  fs.writeFileSync(path.join(out, 'console.txt'), consoleLines.join('\n') + '\n');
  console.log('figures: ' + JSON.stringify(figures));
  await browser?.close();
  server?.kill();
  plainServer?.kill();
});

test('the page boots to the home room, cross-origin isolated, the canvas filling the window', async () => {
  figures.secondsToHomeRoom = await openPage();
  const view = await page.evaluate(() => ({
    isolated: window.crossOriginIsolated,
    canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    window: [innerWidth, innerHeight],
  }));
  assert.equal(view.isolated, true);
  assert.deepEqual(view.canvas, view.window);
  await waitForLine('Scene Splash loaded');
  // The pixel loops run Highway's WebAssembly SIMD target.
  assert.match(consoleLines[await waitForLine('Pixel loops: ')], /Pixel loops: WASM/);
  assert.match(consoleLines[await waitForLine('Threads: ')], /Threads: on$/);
  assert.deepEqual(problems, []);
});

// The page's centre at 1920 x 1080, where `drag @Canvas` starts (as in the
// desktop's free-drawing run): strokes to the right and upwards from it.
const CENTRE = [960 - 70 / 1.1522, 540 + 29 / 1.1522];
const STROKES = { Standard: [380, 0], Crayon: [0, -330] };
const along = ([dx, dy]) => [0.45, 0.6, 0.75].map((t) => [CENTRE[0] + dx * t, CENTRE[1] + dy * t]);
let drawn;

// Draws two strokes on a new page and saves it: the saved page heads the popup.
async function drawAndSave(name) {
  await play([
    'wait 0.5', 'tap @NormalDrawingBoard', 'wait 0.8', 'tap @OnNewCanvas', 'wait-scene NormalColorDrawing', 'wait 0.6',
    'tap @Brush/Standard', 'drag @Canvas 380 0 0.3', 'tap @Brush/Crayon', 'wait 0.2', 'drag @Canvas 0 -330 0.3',
    'wait 0.3',
  ]);
  const picture = readPng(fs.readFileSync(await shot(name + 'drawn')));
  for (const [brush, stroke] of Object.entries(STROKES))
    for (const [x, y] of along(stroke))
      assert.ok(Math.min(...meanColour(picture, x, y)) < 230, `${brush}: no paint at (${x}, ${y})`);
  // Away from the strokes the page is white.
  assert.ok(Math.min(...meanColour(picture, CENTRE[0] - 300, CENTRE[1] + 200)) > 235, 'paint where nothing was drawn');

  const saved = await play(['tap @OnSave', 'wait 1.4', 'print @IBlankPageSelection/1']);
  assert.equal(printed(saved, 'IBlankPageSelection/1'), 'active, interactable');
  await shot(name + 'popup-saved');
  await play(['tap @OnClose', 'wait 0.3', 'tap @OnBack', 'wait-scene MainMenuScene', 'wait 0.3']);
  // The save reached IndexedDB before the tab goes.
  await page.waitForFunction(() => window.kivvo.storageIdle(), null, { timeout: 10000, polling: 50 });
  return picture;
}

// Reloads the page: the page drawn (`picture`) is in the popup and opens with its strokes.
async function reloadAndReopen(name, picture) {
  const seconds = await openPage();
  const said = await play(['wait 0.5', 'tap @NormalDrawingBoard', 'wait 0.8', 'print @IBlankPageSelection/1']);
  assert.equal(printed(said, 'IBlankPageSelection/1'), 'active, interactable');
  await shot(name + 'popup-after-reload');
  await play(['tap @IBlankPageSelection/1', 'wait-scene NormalColorDrawing', 'wait 0.8']);
  const reopened = readPng(fs.readFileSync(await shot(name + 'reopened')));
  for (const stroke of Object.values(STROKES))
    for (const [x, y] of along(stroke)) {
      const a = meanColour(picture, x, y), b = meanColour(reopened, x, y);
      assert.ok(Math.max(...a.map((v, k) => Math.abs(v - b[k]))) <= 40, `at (${x}, ${y}): drawn ${a}, reopened ${b}`);
    }
  await play(['tap @OnBack', 'wait-scene MainMenuScene']);
  await closeInterstitial();
  return seconds;
}

test('a page drawn and saved is listed in the popup', async () => {
  drawn = await drawAndSave('');
  assert.deepEqual(problems, []);
});

test('after a reload the saved page is in the popup and opens with its strokes', async () => {
  figures.secondsToHomeRoomAfterReload = await reloadAndReopen('', drawn);
  assert.deepEqual(problems, []);
});

// The browser's own input, as a child's tablet or a parent's laptop sends it:
// the mouse draws; two fingers (Chromium's touch input, through the DevTools
// protocol) draw two strokes at once, which are one undo step; a finger taps
// the undo button; the Escape key goes back.
test("the browser's mouse and two fingers draw, a finger taps undo, Escape goes back", async () => {
  await play(['wait 0.5', 'tap @NormalDrawingBoard', 'wait 0.8', 'tap @OnNewCanvas', 'wait-scene NormalColorDrawing',
              'wait 0.6', 'tap @Brush/Standard', 'wait 0.3']);
  const [x, y] = CENTRE;
  const paintAt = (picture, px, py) => Math.min(...meanColour(picture, px, py)) < 230;
  // The mouse: a stroke low on the page, to the left of its centre.
  await page.mouse.move(x - 40, y + 260);
  await page.mouse.down();
  for (let i = 1; i <= 20; ++i) await page.mouse.move(x - 40 - i * 15, y + 260);
  await page.mouse.up();
  await play(['wait 0.3']);

  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const fingers = (i) => [{ x: x - 60 - i * 12, y: y - 140, id: 1 }, { x: x - 60 - i * 12, y: y + 120, id: 2 }];
  await touch('touchStart', fingers(0));
  for (let i = 1; i <= 20; ++i) {
    await touch('touchMove', fingers(i));
    await page.waitForTimeout(16);
  }
  // The fingers rest before they lift, so the browser starts no fling that
  // would still be running at the next touch.
  await page.waitForTimeout(150);
  await touch('touchMove', fingers(20));
  await touch('touchEnd', []);
  await play(['wait 0.3']);
  const painted = readPng(fs.readFileSync(await shot('mouse-and-touch-strokes')));
  const FINGERS = [[x - 180, y - 140], [x - 240, y - 140], [x - 180, y + 120], [x - 240, y + 120]];
  assert.ok(paintAt(painted, x - 190, y + 260), 'no paint under the mouse stroke');
  for (const [fx, fy] of FINGERS) assert.ok(paintAt(painted, fx, fy), `no paint under a finger at (${fx}, ${fy})`);
  assert.ok(!paintAt(painted, x - 210, y - 10), 'paint between the two fingers');

  // A finger's tap on undo takes back both fingers' strokes, not the mouse's.
  const undo = await page.evaluate(() => window.kivvo.tapPoint('Undo'));
  assert.ok(undo, 'the undo button cannot be tapped');
  await touch('touchStart', [{ x: undo.x, y: undo.y, id: 3 }]);
  await touch('touchEnd', []);
  await play(['wait 0.3']);
  await cdp.detach();
  const undone = readPng(fs.readFileSync(await shot('touch-undone')));
  for (const [fx, fy] of FINGERS) assert.ok(!paintAt(undone, fx, fy), `the finger stroke at (${fx}, ${fy}) stayed`);
  assert.ok(paintAt(undone, x - 190, y + 260), 'the mouse stroke went too');

  const from = consoleLines.length;
  await page.keyboard.press('Escape');
  await waitForLine('Scene MainMenuScene loaded', from, 15);
  await closeInterstitial();
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  assert.deepEqual(problems, []);
});

test('the canvas follows the window at the three screen shapes', async () => {
  for (const [width, height] of SHAPES) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction(([w, h]) => {
      const c = document.getElementById('canvas');
      return c.width === w && c.height === h;
    }, [width, height], { timeout: 10000 });
    // The game hears the new shape and lays its rooms out again.
    await play(['wait 0.5']);
    await shot(`home-${width}x${height}`);
    if (QUICK) continue;
    await play(['tap @NeonBoard', 'wait 0.8', 'tap @OnNewCanvas', 'wait-scene NeonColorDrawing', 'wait 0.6',
                'tap @Color/NeonPink', 'drag @Canvas 300 0 0.3', 'wait 0.3']);
    await shot(`neon-${width}x${height}`);
    await play(['key Escape', 'wait-scene MainMenuScene']);
    await closeInterstitial();
  }
  await page.setViewportSize({ width: SHAPES[0][0], height: SHAPES[0][1] });
  await play(['wait 0.5']);
  assert.deepEqual(problems, []);
});

// Waits until a tap at the object's centre would reach it (a room that loads
// its pictures in the background covers its buttons until then).
async function waitTappable(name, seconds = 30) {
  await page.waitForFunction((n) => window.kivvo.describe(n) === 'active, interactable', name,
                             { timeout: seconds * 1000, polling: 100 });
}

// Answers the parental gate that `opener` opens: the challenge is read, then
// its digits are tapped.
async function passGate(opener, scene) {
  const WORDS = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];
  const said = await play([`tap @${opener}`, 'wait 0.8', 'print @m_RandomNumberText']);
  const words = printed(said, 'm_RandomNumberText').replace(/<\/?color[^>]*>/g, '').split(',').map((w) => w.trim());
  assert.ok(words.length >= 3 && words.every((w) => WORDS.includes(w)), 'challenge ' + words);
  await play([...words.map((w) => `tap @OnNumberButtonClicked/${WORDS.indexOf(w)}`), `wait-scene ${scene} 10`, 'wait 0.8']);
}

test('a tour of the rooms: colouring, the galleries, a picture saved as a download, the parents behind their gate', { skip: QUICK }, async () => {
  await play(['tap @ColoringBoard', 'wait 1.6', 'tap @IconButtonController/1', 'wait-scene ColoringImage', 'wait 0.6',
              'tap @Brush/FloodFill', 'wait 0.2', 'drag @Canvas 0 2 0.05', 'wait 0.3']);
  await shot('tour-coloring');
  await play(['tap @OnBack', 'wait-scene MainMenuScene']);
  await closeInterstitial();
  await play(['tap @ArtGallery', 'wait 1']);
  await waitTappable('OnParentsArtGallery');
  await shot('tour-gallery');
  await passGate('OnParentsArtGallery', 'ParentsArtGallery');
  await waitTappable('OnDownloadImage');
  await shot('tour-parents-gallery');
  // "Save to photos" hands the picture to the browser as a PNG download;
  // sharing, where the browser has no share sheet (Chromium on Linux), too.
  for (const button of ['OnDownloadImage', 'OnShareImage']) {
    const download = page.waitForEvent('download', { timeout: 20000 });
    await play([`tap @${button}`, 'wait 1']);
    const got = await download;
    assert.match(got.suggestedFilename(), /\.png$/);
    assert.equal(fs.readFileSync(await got.path()).subarray(0, 8).toString('hex'), '89504e470d0a1a0a', button);
    // The parent is told what happened, in a box closed with its button.
    if (button === 'OnDownloadImage') {
      await waitTappable('MessageBox/OK/OK', 15);
      // The parent learns where the file went: the browser's downloads (the print escapes the line break).
      const told = printed(await play(['print @MessageBox/OK/MessageText']), 'MessageBox/OK/MessageText');
      assert.equal(told, `Saved to your downloads:\\n${got.suggestedFilename()}`);
      await shot('tour-saved-message');
      await play(['tap @MessageBox/OK/OK', 'wait 0.8']);
    }
  }
  await play(['tap @OnBack', 'wait-scene MainMenuScene 10', 'wait 1']);
  await passGate('OnParentalGateClicked', 'ParentalScene');
  await shot('tour-parents');
  await play(['key Escape', 'wait-scene MainMenuScene 10', 'wait 0.3']);
  assert.deepEqual(problems, []);
});

// Frame times while the rainbow brush draws for three seconds, and memory.
async function measureDrawing() {
  await play(['tap @NormalDrawingBoard', 'wait 0.8', 'tap @OnNewCanvas', 'wait-scene NormalColorDrawing', 'wait 0.8',
              'tap @Brush/Rainbow', 'wait 0.3']);
  await page.evaluate(() => {
    window.__frames = [];
    let last = performance.now();
    const tick = (now) => { window.__frames.push(now - last); last = now; if (window.__frames.length < 100000) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    window.kivvo.frameStatsReset();
  });
  await play(['drag @Canvas 400 0 1', 'drag @Canvas -400 200 1', 'drag @Canvas 0 -300 1']);
  const sample = await page.evaluate(() => ({
    frames: window.__frames.splice(0),
    stats: window.kivvo.frameStats(),
    wasmBytes: window.Module.HEAP8.buffer.byteLength,
    jsHeapBytes: performance.memory ? performance.memory.usedJSHeapSize : 0,
  }));
  const sorted = sample.frames.slice(2).sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  assert.ok(sorted.length > 60, 'frames were counted');
  await play(['tap @OnBack', 'wait-scene MainMenuScene']);
  await closeInterstitial();
  return {
    drawingFrameMs: { frames: sorted.length, median: +at(0.5).toFixed(2), p99: +at(0.99).toFixed(2) },
    gameFrameStats: sample.stats.trim(),
    memoryMB: { wasm: +(sample.wasmBytes / 2 ** 20).toFixed(1), jsHeap: +(sample.jsHeapBytes / 2 ** 20).toFixed(1) },
  };
}

test('figures: frame times while drawing, memory, download size', { skip: QUICK }, async () => {
  Object.assign(figures, await measureDrawing());
  // What a visitor downloads: the page, the assets, one of the two builds.
  const sizes = (files) => {
    let raw = 0, gz = 0;
    for (const f of files) {
      const bytes = fs.readFileSync(path.join(site, f));
      raw += bytes.length;
      gz += zlib.gzipSync(bytes, { level: 9 }).length;
    }
    return { raw: +(raw / 2 ** 20).toFixed(2), gzip: +(gz / 2 ** 20).toFixed(2), gz };
  };
  const threaded = sizes(['index.html', 'assets.data', 'index.js', 'index.wasm', 'index.worker.js']);
  const single = sizes(['index.html', 'assets.data', 'index-single.js', 'index-single.wasm']);
  figures.downloadMB = { threads: { raw: threaded.raw, gzip: threaded.gzip }, noThreads: { raw: single.raw, gzip: single.gzip } };
  const gz = Math.max(threaded.gz, single.gz);
  assert.ok(gz <= 20 * 2 ** 20, `the page is ${(gz / 2 ** 20).toFixed(2)} MB compressed`);
  assert.deepEqual(problems, []);
});

// Most web hosts send no isolation headers: no shared memory, so the page
// loads the build without threads, and everything above still holds.
test('served without cross-origin isolation, the build without threads plays, saves and finds its page again', async () => {
  ({ p: plainServer, url: base } = await startServer('--no-isolation'));
  await context.close();
  ({ context, page } = await newSession());
  const from = consoleLines.length;
  const seconds = await openPage();
  const view = await page.evaluate(() => ({
    isolated: window.crossOriginIsolated,
    build: [...document.scripts].map((s) => s.getAttribute('src')).filter(Boolean),
  }));
  assert.equal(view.isolated, false);
  assert.deepEqual(view.build, ['index-single.js']);
  assert.match(consoleLines[await waitForLine("Threads: ", from)], /Threads: none/);
  const picture = await drawAndSave('single-');
  const reloaded = await reloadAndReopen('single-', picture);
  for (const [width, height] of QUICK ? [] : SHAPES) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction(([w, h]) => {
      const c = document.getElementById('canvas');
      return c.width === w && c.height === h;
    }, [width, height], { timeout: 10000 });
    await play(['wait 0.5']);
    await shot(`single-home-${width}x${height}`);
  }
  await page.setViewportSize({ width: SHAPES[0][0], height: SHAPES[0][1] });
  await play(['wait 0.5']);
  figures.noThreads = { secondsToHomeRoom: seconds, secondsToHomeRoomAfterReload: reloaded };
  if (!QUICK) Object.assign(figures.noThreads, await measureDrawing());
  assert.deepEqual(problems, []);
});
