// The page in Debian's Chromium, headless, from a server on 127.0.0.1: the golden recordings in
// the browser's own engine, level 1 played by synthetic touches, the save across a reload, a
// lost WebGL context, the page hidden, bad input shown as a message, and the offline start.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root, nodeProgram, servePage, launchChromium, withArgs, readPng, distinctColours }
  from './page_tools.mjs';

const golden = join(root, 'tests', 'golden');
const scratch = mkdtempSync(join(tmpdir(), 'looptrap-web-page-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
let server;
let browser;

before(async () => {
  server = await servePage();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A fresh profile (its own IndexedDB) and a page in it; `lines` gathers the console, `foreign`
// every request for something that is not the page's own.
async function openContext(options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport || { width: 390, height: 844 },
    deviceScaleFactor: options.scale || 1,
    hasTouch: true,
    serviceWorkers: options.serviceWorkers || 'block',
  });
  const foreign = [];
  context.on('request', (request) => {
    if (!request.url().startsWith(server.url)) {
      foreign.push(request.url());
    }
  });
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push(`pageerror: ${error.message}`));
  return { context, page, lines, foreign };
}

async function waitForLine(lines, part, what, timeout = 60000) {
  const start = Date.now();
  while (Date.now() - start < timeout) {
    const found = lines.find((line) => line.includes(part));
    if (found) {
      return found;
    }
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`no console line with ${part} (${what}); the last lines:\n${lines.slice(-10).join('\n')}`);
}

const framesShown = (page) => page.evaluate(() => window.looptrapFrames || 0);

async function waitForFrames(page, count) {
  const from = await framesShown(page);
  await page.waitForFunction((target) => (window.looptrapFrames || 0) >= target, from + count,
                             { timeout: 60000 });
}

async function screenshotColours(page) {
  return distinctColours(readPng(await page.screenshot()));
}

// The mean difference of two screenshots of one size, per channel, 0..255.
function meanDifference(a, b) {
  assert.equal(a.pixels.length, b.pixels.length);
  let sum = 0;
  for (let i = 0; i < a.pixels.length; ++i) {
    sum += Math.abs(a.pixels[i] - b.pixels[i]);
  }
  return sum / a.pixels.length;
}

test('every golden recording replays in the page to its stored hash', { timeout: 300000 }, async () => {
  const { context, page, lines, foreign } = await openContext();
  await page.goto(withArgs(server.url, '--help'));
  await page.waitForFunction(() => window.looptrapExitStatus === 0, null, { timeout: 60000 });
  const levels = readdirSync(golden).map((name) => /^level(\d+)\.input$/.exec(name))
    .filter(Boolean).map((match) => Number(match[1])).sort((a, b) => a - b);
  assert.ok(levels.length > 0);
  const failures = [];
  for (const level of levels) {
    const run = await page.evaluate(({ level, text }) => {
      const fs = Module.FS;
      fs.writeFile(`/tmp/level${level}.input`, text);
      const command = ['--headless', '--data-dir', `/tmp/data${level}`, '--events',
                       `/tmp/level${level}.jsonl`, '--input', `/tmp/level${level}.input`];
      const status = Module.ccall('looptrap_run_command', 'number', ['string'], [command.join('\n')]);
      return { status, events: status === 0 ? fs.readFile(`/tmp/level${level}.jsonl`) : [] };
    }, { level, text: readFileSync(join(golden, `level${level}.input`), 'utf8') });
    const stored = readFileSync(join(golden, `level${level}.sha256`), 'utf8').split(/\s+/)[0];
    const digest = createHash('sha256').update(Buffer.from(Object.values(run.events))).digest('hex');
    if (run.status !== 0 || digest !== stored) {
      failures.push(`level ${level}: status ${run.status}, SHA-256 ${digest}, stored ${stored}`);
    }
  }
  assert.deepEqual(failures, [], lines.filter((line) => line.startsWith('looptrap')).join('\n'));
  console.log(`golden in the page: ${levels.length} of ${levels.length} recordings match their hashes`);
  assert.deepEqual(foreign, []);
  await context.close();
});

// Level 1 as touches: the directions of the golden recording's finger steps (all the game
// reads of a step), each made 6 pixels long, rounded to the whole client pixels touch events
// carry. The bot's own steps are half a pixel, which rounding would turn anywhere; these keep
// within the screen. Screen y counts from the bottom, the page's from the top.
const kStepPixels = 6;

function touchScript(height) {
  const events = [];
  let finger = null;
  let last = null;
  for (const line of readFileSync(join(golden, 'level1.input'), 'utf8').split('\n')) {
    const words = line.trim().split(/\s+/);
    if (words.length !== 4 || line.startsWith('#')) {
      continue;
    }
    const [frame, kind, x, y] = [Number(words[0]), words[1], Number(words[2]), Number(words[3])];
    if (kind === 'down') {
      finger = { x, y };
    } else {
      const length = Math.hypot(x - last.x, y - last.y);
      if (length > 0) {
        finger = { x: finger.x + (kStepPixels * (x - last.x)) / length,
                   y: finger.y + (kStepPixels * (y - last.y)) / length };
      }
    }
    last = { x, y };
    events.push({ frame, kind, x: Math.round(finger.x), y: Math.round(height - finger.y) });
  }
  return events;
}

// The touch script as an input script for the node program (screen pixels from the bottom).
function asInputScript(events, height) {
  return events.map((e) => `${e.frame} ${e.kind} ${e.x} ${height - e.y}`).join('\n') + '\n';
}

// Installed before the game's script: before each frame, the touches of that frame are
// dispatched on the canvas as the browser would, so that the frame's event pump reads them.
// Only on the load that records (later loads of the profile run the script again).
function installTouches(events) {
  if (!location.search.includes('record')) {
    return;
  }
  window.Module = {
    looptrapBeforeFrame(frame) {
      const canvas = document.getElementById('canvas');
      for (const event of events.filter((e) => e.frame === frame)) {
        const touch = new Touch({ identifier: 7, target: canvas, clientX: event.x, clientY: event.y,
                                  pageX: event.x, pageY: event.y, screenX: event.x, screenY: event.y });
        const type = { down: 'touchstart', move: 'touchmove', up: 'touchend' }[event.kind];
        const held = event.kind === 'up' ? [] : [touch];
        canvas.dispatchEvent(new TouchEvent(type, { touches: held, targetTouches: held,
                                                    changedTouches: [touch], bubbles: true,
                                                    cancelable: true }));
      }
    },
  };
}

test('level 1 played by touch is cleared, its save survives a reload, and a lost context draws again',
     { timeout: 300000 }, async () => {
  const size = { width: 750, height: 1335 };
  const touches = touchScript(size.height);
  // The same steps played headless clear the level: what the page must do with them as touches.
  const script = join(scratch, 'level1-touches.input');
  writeFileSync(script, asInputScript(touches, size.height));
  const headless = spawnSync('node', ['--no-experimental-fetch', nodeProgram, '--headless',
                                      '--data-dir', join(scratch, 'touch-data'), '--level', '1',
                                      '--input', script, '--events', '-'], { encoding: 'utf8' });
  assert.equal(headless.status, 0, headless.stderr);
  assert.ok(headless.stdout.includes('"event":"level_finish","completed":true'),
            'the touch script clears level 1 headless');

  const { context, page, lines, foreign } = await openContext({ viewport: size });
  await page.addInitScript(installTouches, touches);
  // Frames of exactly 1/60 s while the input is recorded, so that the touches land on the frames
  // the recording names.
  await page.goto(withArgs(server.url, '--events - --record /tmp/touch.input'));
  const finish = JSON.parse(await waitForLine(lines, '"event":"level_finish"', 'level 1 ends'));
  assert.equal(finish.completed, true, 'level 1 is cleared');
  assert.equal(finish.level, '1');
  await waitForLine(lines, '"value":"{\\"level\\":2}"', 'the save moves on to level 2');
  await page.waitForFunction((frame) => !window.looptrapSaving && window.looptrapLastSavedFrame >= frame,
                             finish.frame, { timeout: 30000 });
  assert.ok(await screenshotColours(page) > 50, 'the clear screen is drawn');

  lines.length = 0;
  await page.goto(withArgs(server.url, '--events -'));
  const placed = JSON.parse(await waitForLine(lines, '"type":"level"', 'a level is placed'));
  assert.equal(placed.level, 2, 'the reloaded page plays the level the save holds');

  // Past the start screen's opening moves, so that two frames of it look alike.
  await waitForFrames(page, 120);
  const before = readPng(await page.screenshot());
  assert.ok(distinctColours(before) > 50, 'the level is drawn');
  await page.evaluate(() => {
    window.looptrapContextTest = document.getElementById('canvas').getContext('webgl2')
      .getExtension('WEBGL_lose_context');
    window.looptrapContextTest.loseContext();
  });
  await page.waitForFunction(() => document.getElementById('canvas').getContext('webgl2').isContextLost());
  const framesWhileLost = await framesShown(page);
  await page.waitForTimeout(300);
  assert.equal(await framesShown(page), framesWhileLost, 'no frames run on a lost context');
  await page.evaluate(() => window.looptrapContextTest.restoreContext());
  await waitForFrames(page, 30);
  const after = readPng(await page.screenshot());
  assert.ok(distinctColours(after) > 50, 'the restored context draws');
  const difference = meanDifference(before, after);
  assert.ok(difference < 8, `the restored context draws the level as before (${difference})`);
  assert.deepEqual(foreign, []);
  await context.close();
});

test('a hidden page pauses the game and shows its pause screen on return', { timeout: 120000 },
     async () => {
  const { context, page, foreign } = await openContext();
  await page.goto(server.url);
  await waitForFrames(page, 30);
  const playing = readPng(await page.screenshot());
  const setHidden = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible',
                                                         configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const framesHidden = await framesShown(page);
  await page.waitForTimeout(300);
  assert.ok(await framesShown(page) <= framesHidden + 1, 'no frames run while hidden');
  await setHidden(false);
  await waitForFrames(page, 30);
  const back = readPng(await page.screenshot());
  assert.ok(meanDifference(playing, back) > 2, 'the pause screen is drawn over the game');
  assert.deepEqual(foreign, []);
  await context.close();
});

test('bad input is one readable message in the page', { timeout: 120000 }, async () => {
  const cases = [['--frames x', '--frames'], ['--content /nowhere', '/nowhere'],
                 ['--level 0', '--level']];
  for (const [args, part] of cases) {
    const { context, page, foreign } = await openContext();
    await page.goto(withArgs(server.url, args));
    await page.waitForFunction(() => window.looptrapExitStatus !== undefined, null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => window.looptrapExitStatus), 2, args);
    const message = page.locator('#message');
    assert.ok(await message.isVisible(), `a message for ${args}`);
    assert.ok((await message.textContent()).includes(part), `${args}: ${await message.textContent()}`);
    assert.deepEqual(foreign, []);
    await context.close();
  }
});

test('after the first visit the page starts without a network', { timeout: 120000 }, async () => {
  // A server of its own, stopped after the first visit: then nothing can be fetched at all.
  const own = await servePage();
  const { context, page, foreign } = await openContext({ serviceWorkers: 'allow' });
  await page.goto(own.url);
  await waitForFrames(page, 10);
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.ready;
    return registration.active !== null && (await caches.keys()).length > 0;
  }, null, { timeout: 60000 });
  await own.close();
  await page.reload();
  await waitForFrames(page, 30);
  assert.ok(await screenshotColours(page) > 50, 'the page draws the game with its server gone');
  assert.ok(foreign.every((url) => url.startsWith(own.url)), foreign.join(' '));
  await context.close();
});
