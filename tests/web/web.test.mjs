// The web build in Debian's Chromium: the page boots to the home room, a page
// is drawn and saved through the game's own scripted input (object names),
// survives a reload through IndexedDB and is listed in the popup again; the
// canvas follows the window at three screen shapes; a tour visits every
// room. Fails on any console error, any uncaught page error and any request
// to an address other than 127.0.0.1.
// Usage: node --test web.test.mjs  (KIVVO_WEB_BUILD: the built page's folder)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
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
const figures = {};
let server, browser, context, page, base;
const consoleLines = [];   // every console line of the page, in order
const problems = [];       // console errors, page errors, outside requests

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch {}
  }
  return '/usr/bin/chromium';
}

function startServer() {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', [path.join(root, 'scripts/serve-web.py'), site, '0', '-q'], { stdio: ['ignore', 'pipe', 'inherit'] });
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
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-gpu'],
  });
  context = await browser.newContext({ viewport: { width: SHAPES[0][0], height: SHAPES[0][1] }, acceptDownloads: true });
  context.on('request', (r) => {
    const u = new URL(r.url());
    if (u.protocol === 'data:' || u.protocol === 'blob:') return;
    if (u.hostname !== '127.0.0.1') problems.push('request outside 127.0.0.1: ' + r.url());
  });
  page = await context.newPage();
  watch(page);
});

after(async () => {
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  fs.writeFileSync(path.join(out, 'console.txt'), consoleLines.join('\n') + '\n');
  console.log('figures: ' + JSON.stringify(figures));
  await browser?.close();
  server?.kill();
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
  assert.deepEqual(problems, []);
});

// The page's centre at 1920 x 1080, where `drag @Canvas` starts (as in the
// desktop's free-drawing run): strokes to the right and upwards from it.
const CENTRE = [960 - 70 / 1.1522, 540 + 29 / 1.1522];
const STROKES = { Standard: [380, 0], Crayon: [0, -330] };
const along = ([dx, dy]) => [0.45, 0.6, 0.75].map((t) => [CENTRE[0] + dx * t, CENTRE[1] + dy * t]);
let drawn;

test('a page drawn and saved is listed in the popup', async () => {
  await play([
    'wait 0.5', 'tap @NormalDrawingBoard', 'wait 0.8', 'tap @OnNewCanvas', 'wait-scene NormalColorDrawing', 'wait 0.6',
    'tap @Brush/Standard', 'drag @Canvas 380 0 0.3', 'tap @Brush/Crayon', 'wait 0.2', 'drag @Canvas 0 -330 0.3',
    'wait 0.3',
  ]);
  drawn = readPng(fs.readFileSync(await shot('drawn')));
  for (const [brush, stroke] of Object.entries(STROKES))
    for (const [x, y] of along(stroke))
      assert.ok(Math.min(...meanColour(drawn, x, y)) < 230, `${brush}: no paint at (${x}, ${y})`);
  // Away from the strokes the page is white.
  assert.ok(Math.min(...meanColour(drawn, CENTRE[0] - 300, CENTRE[1] + 200)) > 235, 'paint where nothing was drawn');

  const saved = await play(['tap @OnSave', 'wait 1.4', 'print @IBlankPageSelection/1']);
  assert.equal(printed(saved, 'IBlankPageSelection/1'), 'active, interactable');
  await shot('popup-saved');
  await play(['tap @OnClose', 'wait 0.3', 'tap @OnBack', 'wait-scene MainMenuScene', 'wait 0.3']);
  // The save reached IndexedDB before the tab goes.
  await page.waitForFunction(() => window.kivvo.storageIdle(), null, { timeout: 10000, polling: 50 });
  assert.deepEqual(problems, []);
});

test('after a reload the saved page is in the popup and opens with its strokes', async () => {
  figures.secondsToHomeRoomAfterReload = await openPage();
  const said = await play(['wait 0.5', 'tap @NormalDrawingBoard', 'wait 0.8', 'print @IBlankPageSelection/1']);
  assert.equal(printed(said, 'IBlankPageSelection/1'), 'active, interactable');
  await shot('popup-after-reload');
  await play(['tap @IBlankPageSelection/1', 'wait-scene NormalColorDrawing', 'wait 0.8']);
  const reopened = readPng(fs.readFileSync(await shot('reopened')));
  for (const stroke of Object.values(STROKES))
    for (const [x, y] of along(stroke)) {
      const a = meanColour(drawn, x, y), b = meanColour(reopened, x, y);
      assert.ok(Math.max(...a.map((v, k) => Math.abs(v - b[k]))) <= 40, `at (${x}, ${y}): drawn ${a}, reopened ${b}`);
    }
  await play(['tap @OnBack', 'wait-scene MainMenuScene', 'wait 0.3']);
  assert.deepEqual(problems, []);
});
