// web/index.html with a real WebAssembly program behind it (fixture/page_probe.cpp) in headless Chromium.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { dumpDom, launch, outputOf, scriptUrl, serve } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.join(here, '..', '..', 'web');
let built;
let server;

before(() => {
  built = mkdtempSync(path.join(tmpdir(), 'brickbox-web-page-'));
  execFileSync('sh', ['-c', `. "${web}/build-env.sh" && em++ -std=c++20 -O2 -Wall -Wextra -Werror ` +
    `"${here}/fixture/page_probe.cpp" -o "${built}/brickbox.js" $BRICKBOX_WEB_LINK_FLAGS`], { stdio: 'inherit' });
  return serve([built, web]).then((s) => { server = s; });
});

after(async () => {
  if (server) await server.close();
  rmSync(built, { recursive: true, force: true });
});

test('a script in the address runs headless on the clock given, its output read back by --dump-dom', async () => {
  const dom = await dumpDom(scriptUrl(server.url, 'key down A\n# <b> & "c"\ndump', '1767225601.5'));
  assert.equal(outputOf(dom), ['arg --headless', 'arg --script', 'arg /run.script', 'arg --data-dir', 'arg /data',
    'arg --clock', 'arg 1767225601.5', 'script key down A', '# <b> & "c"', 'dump', 'installed 0', 'frames 30', ''].join('\n'));
  assert.match(dom, /data-exit="0"/);
});

test('a run that stops early reports its status with what it printed', async () => {
  const dom = await dumpDom(scriptUrl(server.url, 'stop', 5));
  assert.match(dom, /data-exit="2"/);
  assert.match(outputOf(dom), /^script stop$/m);
});

test('a store that does not open in time leaves the game on an in-memory folder, said in one line on the page', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    // IndexedDB asked and never answering, as under headless Chromium's virtual time.
    await page.evaluateOnNewDocument(() => { IDBFactory.prototype.open = () => ({}); });
    await page.goto(`${server.url}index.html`);
    await page.waitForFunction(() => document.title === 'visits 1');
    assert.equal(await page.$eval('#brickbox-notice', (p) => (p.hidden ? '' : p.textContent)),
      'data: the browser\'s store did not open within 3000 ms; playing on an in-memory folder, nothing is kept');
  } finally {
    await browser.close();
  }
});

test('the game keeps its data across a reload, calls the host, draws, takes input in canvas pixels, fits the viewport', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    // The visit counted, and the count in IndexedDB, where the data folder is kept.
    const visit = async () => {
      await page.waitForFunction(() => document.title.startsWith('visits '));
      const count = Number((await page.title()).split(' ')[1]);
      await page.waitForFunction((expected) => new Promise((resolve) => {
        const open = indexedDB.open('/data');
        open.onerror = () => resolve(false);
        open.onsuccess = () => {
          const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/visits');
          get.onerror = () => resolve(false);
          get.onsuccess = () => resolve(Boolean(get.result) && new TextDecoder().decode(get.result.contents) === String(expected));
        };
      }), {}, count);
      return count;
    };
    await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
    await page.goto(`${server.url}index.html`);
    const first = await visit();
    await page.reload();
    assert.equal(await visit(), first + 1);
    assert.ok(logged.includes('host: checkAppInstalled(com.example.other)'), logged.join('\n'));

    // The picture on the canvas, and input in canvas pixels whatever the canvas's size on the page.
    await page.waitForFunction(() => document.getElementById('canvas').getContext('2d').getImageData(10, 300, 1, 1).data[3] === 255);
    assert.deepEqual(await page.$eval('#canvas', (c) => Array.from(c.getContext('2d').getImageData(10, 300, 1, 1).data)),
      [10, 300 & 255, 128, 255]);
    const rect = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    const at = (fx, fy) => [rect[0] + rect[2] * fx, rect[1] + rect[3] * fy];
    const input = [];
    let inputDone;
    const fourInputs = new Promise((resolve) => { inputDone = resolve; });
    page.on('console', (m) => {
      if (/^(key|mouse|touch) /.test(m.text()) && input.push(m.text()) === 4) inputDone();
    });
    await page.keyboard.press('KeyA');
    await page.mouse.click(...at(0.25, 0.5));
    await page.touchscreen.tap(...at(0.5, 0.75));
    await fourInputs;
    assert.deepEqual(input.slice(0, 2), ['key down KeyA', 'key up KeyA']);
    // Where the point falls on the 640 x 1136 canvas, give or take the rounding of CSS pixels.
    const near = (line, kind, x, y) => {
      const [name, px, py] = line.split(' ');
      return name === kind && Math.abs(Number(px) - x) <= 2 && Math.abs(Number(py) - y) <= 2;
    };
    assert.ok(near(input[2], 'mouse', 160, 568), input[2]);
    assert.ok(near(input[3], 'touch', 320, 852), input[3]);

    const box = async () => page.$eval('#canvas', (c) => [c.clientWidth, c.clientHeight]);
    assert.deepEqual(await box(), [390, Math.round(390 * 1136 / 640)]);  // upright phone: the full width
    await page.setViewport({ width: 1280, height: 720 });
    const [w, h] = await box();
    assert.equal(h, 720);  // wide screen: the full height, aspect kept
    assert.ok(Math.abs(w - 720 * 640 / 1136) <= 1, `${w}`);
  } finally {
    await browser.close();
  }
});
