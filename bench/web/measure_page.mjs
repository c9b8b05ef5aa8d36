// The page's figures in Debian's headless Chromium, from a server on 127.0.0.1 (scripts/web
// bench): the download (gzip -9), the first drawn frame over cold loads, the frame rate over
// wall time, and, with --shots DIR, screenshots at a portrait phone size and a landscape one.
//   node bench/web/measure_page.mjs [--loads N] [--seconds S] [--shots DIR]
import { readdirSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { pageDir, servePage, launchChromium, withArgs } from '../../tests/web/page_tools.mjs';

const options = { loads: 7, seconds: 10, shots: '' };
for (let i = 2; i < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}

function downloadSize() {
  let total = 0;
  const files = [];
  for (const name of readdirSync(pageDir).sort()) {
    const bytes = gzipSync(readFileSync(join(pageDir, name)), { level: 9 }).length;
    files.push(`${name} ${(bytes / 1e6).toFixed(3)} MB`);
    total += bytes;
  }
  return { total, files };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const server = await servePage();
const browser = await launchChromium();
try {
  const size = downloadSize();
  console.log(`download, gzip -9: ${(size.total / 1e6).toFixed(3)} MB (${size.files.join(', ')})`);

  // Cold: a new profile each time, and the server sends nothing cacheable.
  const firsts = [];
  for (let i = 0; i < Number(options.loads); ++i) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 },
                                               serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.looptrapFirstFrameMs !== undefined, null,
                               { timeout: 60000 });
    firsts.push(await page.evaluate(() => window.looptrapFirstFrameMs));
    await context.close();
  }
  console.log(`first drawn frame, ms from navigation: median ${median(firsts).toFixed(0)} of ` +
              `${firsts.length} cold loads (${firsts.map((t) => t.toFixed(0)).join(', ')})`);

  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
                                             serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => (window.looptrapFrames || 0) > 60, null, { timeout: 60000 });
  const counted = await page.evaluate((seconds) => new Promise((done) => {
    const from = window.looptrapFrames;
    const start = performance.now();
    setTimeout(() => done({ frames: window.looptrapFrames - from,
                            seconds: (performance.now() - start) / 1000 }), seconds * 1000);
  }), Number(options.seconds));
  const rate = counted.frames / counted.seconds;
  console.log(`frames: ${counted.frames} in ${counted.seconds.toFixed(2)} s of wall time, ` +
              `${rate.toFixed(2)} a second (${((rate / 60 - 1) * 100).toFixed(1)} % from 60)`);
  await context.close();

  if (options.shots) {
    mkdirSync(options.shots, { recursive: true });
    const shapes = [['portrait-390x844', { width: 390, height: 844 }, 3],
                    ['landscape-844x390', { width: 844, height: 390 }, 3],
                    ['landscape-1280x720', { width: 1280, height: 720 }, 1]];
    for (const [name, viewport, scale] of shapes) {
      const shot = await browser.newContext({ viewport, deviceScaleFactor: scale,
                                              serviceWorkers: 'block' });
      const shotPage = await shot.newPage();
      await shotPage.goto(withArgs(server.url, '--level 3'));
      await shotPage.waitForFunction(() => (window.looptrapFrames || 0) > 90, null,
                                     { timeout: 60000 });
      const file = join(options.shots, `web-${name}.png`);
      writeFileSync(file, await shotPage.screenshot());
      console.log(`screenshot: ${file}`);
      await shot.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
