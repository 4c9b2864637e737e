// The browser version's figures for the README: what a player downloads (gzip -9, as a server would
// send it), page load to the console's first frame, and the tab's CPU share playing and paused.
//   node measure.mjs SITE [RUNS] [SECONDS]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve } from './browser.mjs';

const [site, runs = '5', seconds = '10'] = process.argv.slice(2);
const FILES = ['index.html', 'host.js', 'page.js', 'brickbox.js', 'brickbox.wasm', 'brickbox.data'];
const DEAD = 'http://127.0.0.1:1/';  // offline, as the desktop figures are taken

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const range = (xs) => `${median(xs).toFixed(1)} (${Math.min(...xs).toFixed(1)} .. ${Math.max(...xs).toFixed(1)})`;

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
    const share = async () => {
      const t0 = await busy();
      const w0 = Date.now();
      await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
      return (100 * (await busy() - t0)) / ((Date.now() - w0) / 1000);
    };
    playing.push(await share());  // the block game starts at once
    await page.keyboard.press('Space');  // start pauses it
    paused.push(await share());
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
console.log(`page load to the console's first frame: ${range(starts)} ms`);
console.log(`tab CPU playing the block game: ${range(playing)} % of a core`);
console.log(`tab CPU paused: ${range(paused)} % of a core`);
