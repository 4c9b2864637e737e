// The browser version's figures for the README: what a player downloads (gzip -9, as a server would
// send it), page load to the console's first frame, the tab's CPU share playing, paused and hidden, the
// frames and wake-ups a second paused and hidden (the page's own count, Module.brickboxFrames), and what
// the service worker's cache holds after the first visit.
//   node measure.mjs SITE [RUNS] [SECONDS]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve } from './browser.mjs';

const [site, runs = '5', seconds = '10'] = process.argv.slice(2);
const FILES = ['index.html', 'host.js', 'page.js', 'brickbox.js', 'brickbox.wasm', 'brickbox.data'];
const DEAD = 'http://127.0.0.1:1/';  // offline, as the desktop figures are taken

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const range = (xs, digits = 1) =>
  `${median(xs).toFixed(digits)} (${Math.min(...xs).toFixed(digits)} .. ${Math.max(...xs).toFixed(digits)})`;

let total = 0;
for (const f of FILES) {
  const bytes = readFileSync(path.join(site, f));
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += packed;
  console.log(`download ${f}: ${bytes.length} bytes, ${packed} gzip -9`);
}
console.log(`download total: ${(total / 1e6).toFixed(2)} MB gzip -9`);

const server = await serve([site]);
const browser = await launch();
const starts = [];
const playing = [];
const paused = [];
const hidden = [];
const rates = { paused: { run: [], wakes: [] }, hidden: { run: [], wakes: [] } };
const cached = [];
try {
  for (let i = 0; i < Number(runs); ++i) {
    const context = await browser.createBrowserContext();  // a fresh profile: nothing cached, no data
    const page = await context.newPage();
    const frames = [];
    let opened = 0;
    page.on('console', (m) => m.text().includes('Page: first frame of a scene presented') && frames.push(Date.now()));
    opened = Date.now();
    await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD + 'c')}&backup=${encodeURIComponent(DEAD + 'b')}`);
    // The loading scene's first frame, then the console's.
    while (frames.length < 2) await new Promise((r) => setTimeout(r, 5));
    starts.push(frames[1] - opened);
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const busy = async () => {
      const { metrics } = await session.send('Performance.getMetrics');
      return metrics.find((m) => m.name === 'TaskDuration').value;
    };
    const counted = () => page.evaluate(() => ({ ...window.Module.brickboxFrames, at: performance.now() }));
    // The tab's CPU share over the time measured, and the frames and wake-ups a second in it.
    const share = async (state) => {
      const [t0, c0, w0] = [await busy(), await counted(), Date.now()];
      await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
      const [t1, c1, w1] = [await busy(), await counted(), Date.now()];
      const elapsed = (w1 - w0) / 1000;
      if (state) for (const k of ['run', 'wakes']) rates[state][k].push((1000 * (c1[k] - c0[k])) / (c1.at - c0.at));
      return (100 * (t1 - t0)) / elapsed;
    };
    playing.push(await share());  // the block game starts at once
    await page.keyboard.press('Space');  // start pauses it
    paused.push(await share('paused'));
    const other = await context.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden');
    hidden.push(await share('hidden'));
    await page.bringToFront();
    // The service worker's cache once the first visit has filled it.
    await page.waitForFunction(() => navigator.serviceWorker.ready.then(() => true));
    cached.push(await page.evaluate(async () => {
      let bytes = 0;
      for (const name of await caches.keys()) {
        const cache = await caches.open(name);
        for (const request of await cache.keys()) bytes += (await (await cache.match(request)).arrayBuffer()).byteLength;
      }
      return bytes;
    }));
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
console.log(`page load to the console's first frame: ${range(starts)} ms`);
console.log(`tab CPU playing the block game: ${range(playing, 2)} % of a core`);
console.log(`tab CPU paused: ${range(paused, 2)} % of a core`);
console.log(`tab CPU hidden: ${range(hidden, 2)} % of a core`);
for (const state of ['paused', 'hidden'])
  console.log(`${state}: ${range(rates[state].run)} frames a second, ${range(rates[state].wakes)} wake-ups a second`);
console.log(`service worker's cache after the first visit: ${range(cached.map((b) => b / 1e6), 2)} MB`);
