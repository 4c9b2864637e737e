// The browser build (build-web/, from scripts/web.sh --build-only) against the native program
// (build/app/brickbox): the same scripts give the same dumps and the same pixels.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { dumpDom, launch, outputOf, scriptUrl, serve } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const site = process.env.BRICKBOX_WEB_BUILD || path.join(root, 'build-web');
const native = process.env.BRICKBOX_NATIVE || path.join(root, 'build', 'app', 'brickbox');
const CLOCK = 1767225600;
// Nothing answers there, in the page as natively.
const DEAD = { config: 'http://127.0.0.1:1/rest/config', backup: 'http://127.0.0.1:1/domain.txt' };

// A guard only: every test waits for what it checks, and one that never comes fails here.
const GUARD_MS = 300000;
const parity = { timeout: GUARD_MS };
const pixels = parity;

let scratch;
let server;

before(async () => {
  assert.ok(existsSync(path.join(site, 'brickbox.wasm')), `no browser build in ${site} (scripts/web.sh --build-only)`);
  assert.ok(existsSync(native), `no native program at ${native}`);
  scratch = mkdtempSync(path.join(tmpdir(), 'brickbox-web-game-'));
  server = await serve([site]);
});

after(async () => {
  if (server) await server.close();
  rmSync(scratch, { recursive: true, force: true });
});

let runs = 0;
// What the native headless program prints for the script, in a fresh data folder.
function nativeRun(script, services = DEAD) {
  const dir = path.join(scratch, `run${++runs}`);
  execFileSync('mkdir', ['-p', dir]);
  writeFileSync(path.join(dir, 'run.script'), script);
  return execFileSync(native, ['--headless', '--script', path.join(dir, 'run.script'), '--clock', String(CLOCK),
    '--data-dir', dir, '--host', 'none', '--config-url', services.config, '--backup-url', services.backup],
  { maxBuffer: 64 << 20, stdio: ['ignore', 'pipe', 'ignore'] }).toString();
}

function pageUrl(script, services = DEAD) {
  return `${scriptUrl(server.url, script, CLOCK)}&config=${encodeURIComponent(services.config)}` +
    `&backup=${encodeURIComponent(services.backup)}`;
}

async function browserRun(script, services = DEAD) {
  const dom = await dumpDom(pageUrl(script, services), 60000);
  assert.match(dom, /data-exit="0"/);
  return outputOf(dom);
}

// The block game played to game over and on to the chooser and back, a dump every two seconds of it.
function playedThrough(holdDown, letGo, startAgain) {
  let script = `wait 1000\ndump\n${holdDown}\n`;
  for (let i = 0; i < 32; ++i) script += 'frames 120\ndump\n';
  return `${script}${letGo}\nwait 3000\ndump\n${startAgain}\nwait 1000\ndump\n`;
}

const cases = [
  ['keys', playedThrough('key down S', 'key up S', 'key down Space\nframes 2\nkey up Space')],
  ['touches on the buttons', playedThrough('press down', 'release down', 'tap start')],
];
test('dumps on both sides of a script batch\'s end (600 frames): the native dumps', parity, async () => {
  const script = 'frames 599\ndump\nframes 1\ndump\nframes 1\ndump\nframes 598\ndump\nframes 2\ndump\n';
  assert.equal(await browserRun(script), nativeRun(script));
});
for (const [name, script] of cases) {
  test(`a block game to game over and the chooser with ${name}: the native dumps, frame for frame`, parity, async () => {
    const expected = nativeRun(script);
    assert.match(expected, /^scene 1$/m, 'the native run reaches the chooser');
    assert.equal(await browserRun(script), expected);
  });
}

test('the more-games panel opens with the sample service\'s icons', parity, async () => {
  const service = spawn('python3', [path.join(root, 'tools', 'config-server', 'serve.py'), '--port', '0'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  try {
    let log = '';
    const base = await new Promise((resolve, reject) => {
      service.stderr.on('data', (d) => {
        log += d;
        const m = log.match(/serving on (http:\/\/\S+)/);
        if (m) resolve(m[1]);
      });
      service.on('exit', () => reject(new Error(`the sample service ended: ${log}`)));
    });
    const services = { config: `${base}/rest/config`, backup: `${base}/domain.txt` };
    const script = 'wait 3000\ntap more\nwait 2000\ndump\n';
    const expected = nativeRun(script, services);
    assert.match(expected, /^panel open 5 rows$/m);
    const before = log.length;
    assert.equal(await browserRun(script, services), expected);
    assert.match(log.slice(before), /GET \/icons\/\S+ HTTP\/1\.[01]" 200/);
  } finally {
    service.kill();
  }
});

// The viewports a phone or a window gives, and what the picture becomes in the canvas's backing store.
const SCALED = [
  ['one to one', { width: 640, height: 1136, deviceScaleFactor: 1 }],
  ['twice, in sharp blocks', { width: 640, height: 1136, deviceScaleFactor: 2 }],
  ['1.6875 times on a phone', { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
  ['shrunk in a wide window', { width: 1280, height: 720, deviceScaleFactor: 1 }],
];
for (const [name, viewport] of SCALED) {
  test(`the page's canvas shows the native screenshot of the same frame scaled ${name}`, pixels, async () => {
    const script = 'wait 1000\nkey down S\nframes 90\nkey up S\nframes 7\nscreenshot /data/shot.png\n';
    const shot = path.join(scratch, 'shot.png');
    nativeRun(script.replace('/data/shot.png', shot));
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      await page.goto(pageUrl(script));
      await page.waitForFunction(() => document.getElementById('brickbox-output').dataset.exit === '0', { timeout: 60000 });
      const result = await page.evaluate(async (png) => {
        const canvas = document.getElementById('canvas');
        const r = canvas.getBoundingClientRect();
        const size = [canvas.width, canvas.height, Math.round(r.width * devicePixelRatio), Math.round(r.height * devicePixelRatio)];
        const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const picture = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
        const native = new OffscreenCanvas(picture.width, picture.height).getContext('2d');
        native.drawImage(picture, 0, 0);
        const expected = native.getImageData(0, 0, picture.width, picture.height).data;
        // The picture fills the backing store (the page gives the canvas the design's shape). Each canvas
        // pixel covers a span of native pixels on each axis: one native pixel, and it must show that
        // pixel exactly (sharp); several, and each colour must lie between theirs (averaged, nothing
        // made up). At a whole multiple every canvas pixel covers one.
        const scale = Math.min(canvas.width / picture.width, canvas.height / picture.height);
        const [bw, bh] = [Math.min(canvas.width, Math.round(picture.width * scale)), Math.min(canvas.height, Math.round(picture.height * scale))];
        const [ox, oy] = [(canvas.width - bw) >> 1, (canvas.height - bh) >> 1];
        const span = (i, o, n, s) => [Math.max(0, Math.floor((i - o) / s)), Math.min(n - 1, Math.ceil((i - o + 1) / s) - 1)];
        let sharp = 0, wrong = 0, inside = 0;
        for (let y = oy; y < oy + bh; ++y) {
          const [y0, y1] = span(y, oy, picture.height, bh / picture.height);
          for (let x = ox; x < ox + bw; ++x) {
            const [x0, x1] = span(x, ox, picture.width, bw / picture.width);
            const at = (y * canvas.width + x) * 4;
            ++inside;
            if (x0 === x1 && y0 === y1) ++sharp;
            for (let k = 0; k < 3; ++k) {
              let lo = 255, hi = 0;
              for (let v = y0; v <= y1; ++v) for (let u = x0; u <= x1; ++u) {
                const c = expected[(v * picture.width + u) * 4 + k];
                lo = Math.min(lo, c);
                hi = Math.max(hi, c);
              }
              if (shown[at + k] < lo - 1 || shown[at + k] > hi + 1) { ++wrong; break; }
            }
          }
        }
        return { size, sharp, wrong, inside };
      }, readFileSync(shot).toString('base64'));
      assert.deepEqual(result.size.slice(0, 2), result.size.slice(2), 'the backing store is the canvas in device pixels');
      assert.equal(result.wrong, 0);
      if (Number.isInteger(result.size[0] / 640)) assert.equal(result.sharp, result.inside, 'a whole multiple: every pixel sharp');
    } finally {
      await browser.close();
    }
  });
}

test('the canvas\'s backing store follows its size in device pixels at scale factors 1, 2 and 3 and after a rotation, which asks to turn back', parity, async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    // The canvas's size in device pixels against its backing store's, once the picture is on it.
    const fitted = () => page.waitForFunction(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return c.width === Math.round(r.width * devicePixelRatio) && c.height === Math.round(r.height * devicePixelRatio) &&
        c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data[3] === 255;
    }, { timeout: GUARD_MS });
    const backing = () => page.$eval('#canvas', (c) => [c.width, c.height]);
    for (const scale of [1, 2, 3]) {
      await page.setViewport({ width: 360, height: 740, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
      const from = logged.length;
      await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`);
      while (logged.slice(from).filter((l) => l.includes('Page: first frame of a scene presented')).length < 2)
        await new Promise((r) => setTimeout(r, 20));
      await fitted();
      assert.deepEqual(await backing(), [360 * scale, 639 * scale]);
    }
    const turnShown = () => page.$eval('#brickbox-turn', (p) => getComputedStyle(p).display !== 'none');
    assert.equal(await turnShown(), false);
    // Turned on its side: a column of the screen's height, the picture drawn again into the new store.
    await page.setViewport({ width: 740, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    await fitted();
    const [w, h] = await backing();
    assert.equal(h, 1080);
    assert.ok(Math.abs(w - 1080 * 640 / 1136) <= 3, `${w}`);
    assert.equal(await turnShown(), true, 'a phone on its side is told to turn upright');

    // The largest backing store a canvas holds: 4096 device pixels high kept, 4100 held at 4096.
    for (const [height, kept] of [[1024, true], [1025, false]]) {
      await page.setViewport({ width: 600, height, deviceScaleFactor: 4 });
      await page.waitForFunction(() => document.getElementById('canvas').height >= 4096, { timeout: GUARD_MS });
      const [, h4] = await backing();
      const device = await page.$eval('#canvas', (c) => Math.round(c.getBoundingClientRect().height * devicePixelRatio));
      assert.equal(h4, 4096);
      assert.equal(device === 4096, kept, `${device}`);
    }
  } finally {
    await browser.close();
  }
});

// A native screenshot of the console a second in, with the block game's best score given.
function nativeConsole(best, name) {
  const dir = path.join(scratch, name);
  execFileSync('mkdir', ['-p', dir]);
  writeFileSync(path.join(dir, 'HighScore.json'), JSON.stringify({ HighScore: [0, 0, 0, 0, 0, 0, best, 0, 0] }));
  writeFileSync(path.join(dir, 'run.script'), `wait 1000\nscreenshot ${dir}/shot.png\n`);
  execFileSync(native, ['--headless', '--script', path.join(dir, 'run.script'), '--clock', String(CLOCK),
    '--data-dir', dir, '--host', 'none', '--config-url', DEAD.config, '--backup-url', DEAD.backup], { stdio: 'ignore' });
  return readFileSync(path.join(dir, 'shot.png')).toString('base64');
}

test('a reload keeps the best score the game saved', pixels, async () => {
  const BEST = 4321;
  const [withBest, withNone] = [nativeConsole(BEST, 'best'), nativeConsole(0, 'none')];
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    await page.setViewport({ width: 640, height: 1136 });  // the canvas one to one with the native screenshots
    const game = `${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`;
    const until = async (done) => {
      while (!(await done())) await new Promise((r) => setTimeout(r, 20));
    };
    // The loading scene's first frame, then the console's.
    const consoleShown = (from) => until(() =>
      logged.slice(from).filter((l) => l.includes('Page: first frame of a scene presented')).length >= 2);
    await page.goto(game);
    await consoleShown(0);
    // Another copy of the program stored a best meanwhile; the game's save at game over keeps it.
    await page.evaluate((best) => window.Module.FS.writeFile('/data/HighScore.json',
      JSON.stringify({ HighScore: [0, 0, 0, 0, 0, 0, best, 0, 0] })), BEST);
    const saved = () => page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('/data');
      open.onerror = () => resolve(null);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/HighScore.json');
        get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
        get.onerror = () => resolve(null);
      };
    }));
    await page.keyboard.down('KeyS');  // the pieces drop at once: the board fills
    for (let i = 0; i < 3; ++i) await page.keyboard.down('KeyS');  // the browser's auto-repeat, as it is held
    await until(() => logged.some((l) => /Current Scene: 0\b/.test(l)));  // the game-over scene
    await page.keyboard.up('KeyS');
    assert.equal(logged.filter((l) => l.endsWith('S Pressed')).length, 1, 'a held key is one press');
    await until(async () => (await saved() || '').includes(String(BEST)));
    const from = logged.length;
    await page.reload();
    await consoleShown(from);
    // The best score's digits: where the two native screenshots differ, the page must show the first.
    const result = await page.evaluate(async (pngs) => {
      const pixelsOf = async (png) => {
        const picture = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
        const c = new OffscreenCanvas(picture.width, picture.height).getContext('2d');
        c.drawImage(picture, 0, 0);
        return c.getImageData(0, 0, picture.width, picture.height).data;
      };
      const [best, none] = [await pixelsOf(pngs[0]), await pixelsOf(pngs[1])];
      const canvas = document.getElementById('canvas');
      const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let digits = 0;
      let differing = 0;
      for (let i = 0; i < best.length; i += 4) {
        if (best[i] === none[i] && best[i + 1] === none[i + 1] && best[i + 2] === none[i + 2]) continue;
        ++digits;
        if (best[i] !== shown[i] || best[i + 1] !== shown[i + 1] || best[i + 2] !== shown[i + 2]) ++differing;
      }
      return { digits, differing };
    }, [withBest, withNone]);
    assert.ok(result.digits > 0, 'the best score shows');
    assert.equal(result.differing, 0);
  } finally {
    await browser.close();
  }
});

// The pixels that pressing a button changes on the native console, paused so that only the button does:
// its box on the canvas, and how it looks held and free.
function buttonLooks(name) {
  const [held, free] = [`press ${name}`, 'frames 1'].map((hold, i) => {
    const shot = path.join(scratch, `${name}${i}.png`);
    nativeRun(`wait 1000\ntap start\nframes 1\n${hold}\nscreenshot ${shot}\n`);
    return readFileSync(shot).toString('base64');
  });
  return { held, free };
}

// In the page: native pictures (PNG, base64) decoded, compared with the canvas.
const PAGE_HELPERS = `
  window.pixelsOf = async (png) => {
    const picture = await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob());
    const c = new OffscreenCanvas(picture.width, picture.height).getContext('2d');
    c.drawImage(picture, 0, 0);
    return c.getImageData(0, 0, picture.width, picture.height);
  };
  // Whether a shows what b does on the pixels where the button's two looks differ (boxes may overlap).
  window.sameIn = (a, b, held, free) => {
    for (let i = 0; i < a.data.length; i += 4) {
      if (held.data[i] === free.data[i] && held.data[i + 1] === free.data[i + 1] && held.data[i + 2] === free.data[i + 2]) continue;
      for (let k = 0; k < 3; ++k) if (a.data[i + k] !== b.data[i + k]) return false;
    }
    return true;
  };
  window.shown = () => {
    const canvas = document.getElementById('canvas');
    return canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  };`;

// Each button's box on the canvas (where its two looks differ), and its centre in the page's CSS pixels.
const centresOnPage = (page, looks) => page.evaluate(async (looks) => {
  const out = {};
  for (const [name, { held, free }] of Object.entries(looks)) {
    const [a, b] = [await pixelsOf(held), await pixelsOf(free)];
    const box = { x0: Infinity, y0: Infinity, x1: -1, y1: -1 };
    for (let i = 0; i < a.data.length; i += 4) {
      if (a.data[i] === b.data[i] && a.data[i + 1] === b.data[i + 1] && a.data[i + 2] === b.data[i + 2]) continue;
      const x = (i / 4) % a.width, y = Math.floor(i / 4 / a.width);
      Object.assign(box, { x0: Math.min(box.x0, x), y0: Math.min(box.y0, y), x1: Math.max(box.x1, x), y1: Math.max(box.y1, y) });
    }
    const r = document.getElementById('canvas').getBoundingClientRect();
    out[name] = { box, x: r.left + ((box.x0 + box.x1) / 2) * r.width / a.width, y: r.top + ((box.y0 + box.y1) / 2) * r.height / a.height };
  }
  return out;
}, looks);

test('a phone\'s fingers on two buttons at once, each held until the fingers lift, cancelled or hidden', parity, async () => {
  const looks = { down: buttonLooks('down'), left: buttonLooks('left') };
  const browser = await launch();
  try {
    const page = await browser.newPage();
    // A phone whose canvas holds the native screenshots one to one.
    await page.setViewport({ width: 320, height: 568, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`);
    const until = async (done) => {
      while (!(await done())) await new Promise((r) => setTimeout(r, 20));
    };
    await until(() => logged.filter((l) => l.includes('Page: first frame of a scene presented')).length >= 2);
    await page.evaluate(PAGE_HELPERS);
    await page.keyboard.press('Space');  // paused: only the buttons change
    const buttons = await centresOnPage(page, looks);
    const looksNow = (name, how) => page.evaluate(async (look, held, free) =>
      sameIn(shown(), await pixelsOf(look), await pixelsOf(held), await pixelsOf(free)),
    looks[name][how], looks[name].held, looks[name].free);
    const session = await page.createCDPSession();
    const finger = (name, id) => ({ x: buttons[name].x, y: buttons[name].y, id });
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger('down', 3)] });
    await until(() => looksNow('down', 'held'));
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger('down', 3), finger('left', 8)] });
    await until(() => looksNow('left', 'held'));
    assert.ok(await looksNow('down', 'held'), 'the first finger still holds down');
    await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await until(async () => await looksNow('down', 'free') && await looksNow('left', 'free'));
    // A touch the browser cancels lets its button go.
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger('down', 4)] });
    await until(() => looksNow('down', 'held'));
    await session.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
    await until(() => looksNow('down', 'free'));
    // A finger held while the tab is hidden is let go by the time the tab shows again.
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger('left', 5)] });
    await until(() => looksNow('left', 'held'));
    const tabHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await tabHidden(true);
    await tabHidden(false);
    await until(() => looksNow('left', 'free'));
  } finally {
    await browser.close();
  }
});

test('on a phone a finger 20 CSS px off a small button\'s centre presses it; a mouse there does not', parity, async () => {
  const looks = { reset: buttonLooks('reset') };
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`);
    while (logged.filter((l) => l.includes('Page: first frame of a scene presented')).length < 2)
      await new Promise((r) => setTimeout(r, 20));
    await page.evaluate(PAGE_HELPERS);
    const { reset } = await centresOnPage(page, looks);
    const cssPerPoint = await page.$eval('#canvas', (c) => c.getBoundingClientRect().width / 640);
    // 20 CSS px above the centre: past the picture's edge (16 design points, 9 CSS px here).
    assert.ok(20 > ((reset.box.y1 - reset.box.y0 + 1) / 2) * cssPerPoint, JSON.stringify(reset));
    const [x, y] = [reset.x, reset.y - 20];
    const until = async (done) => {
      while (!done()) await new Promise((resolve) => setTimeout(resolve, 20));
    };
    // Reset ends the block game the console starts with: the game-over scene.
    const resets = () => logged.findIndex((l) => /Current Scene: 0\b/.test(l));
    // The mouse answers only on the picture: its click there is nothing, the key after it is heard first.
    await page.mouse.click(x, y);
    await page.keyboard.press('KeyA');
    await until(() => logged.some((l) => l.endsWith('A Pressed')));
    assert.equal(resets(), -1, 'a mouse off the picture resets nothing');
    // Just past the square's edge (24 CSS px from the centre) a finger is as far off as a mouse.
    await page.touchscreen.tap(x, reset.y - 25);
    await page.keyboard.press('KeyD');
    await until(() => logged.some((l) => l.endsWith('D Pressed')));
    assert.equal(resets(), -1, 'a finger past the square resets nothing');
    await page.touchscreen.tap(x, y);
    await until(() => resets() >= 0);
  } finally {
    await browser.close();
  }
});

// What IndexedDB holds of a file of the data folder, as text (null when nothing).
const storedFile = (page, name) => page.evaluate((key) => new Promise((resolve) => {
  const open = indexedDB.open('/data');
  open.onerror = () => resolve(null);
  open.onsuccess = () => {
    const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
    get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
    get.onerror = () => resolve(null);
  };
}), `/data/${name}`);

test('two tabs of one profile: the stale one neither lowers the other\'s best nor drops its setting', parity, async () => {
  const BEST = 4321;
  const browser = await launch();
  try {
    const until = async (done) => {
      while (!(await done())) await new Promise((r) => setTimeout(r, 20));
    };
    const open = async (extra) => {
      const page = await browser.newPage();
      const logged = [];
      page.on('console', (m) => logged.push(m.text()));
      await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}${extra}`);
      await until(() => logged.filter((l) => l.includes('Page: first frame of a scene presented')).length >= 2);
      return { page, logged };
    };
    const gameOver = async ({ page, logged }) => {
      await page.bringToFront();
      await page.keyboard.down('KeyS');  // the pieces drop at once: the board fills
      await until(() => logged.some((l) => /Current Scene: 0\b/.test(l)));
      await page.keyboard.up('KeyS');
    };
    const a = await open('');  // opened first, its copy of the data folder then stale
    const b = await open('&selector=on');
    // B's best, stored by its game's save at game over.
    await b.page.evaluate((best) => window.Module.FS.writeFile('/data/HighScore.json',
      JSON.stringify({ HighScore: [0, 0, 0, 0, 0, 0, best, 0, 0] })), BEST);
    // With the selector on the console starts at it, the block game offered first: start launches it.
    await b.page.bringToFront();
    await b.page.keyboard.press('Space');
    await gameOver(b);
    await until(async () => (await storedFile(b.page, 'HighScore.json') || '').includes(String(BEST)));
    await until(async () => /"key":"SELECTOR","type":"[a-z]+","value":true/.test(await storedFile(b.page, 'settings.json') || ''));

    // A saves its own best of nothing, then starts a game from the chooser, a setting changed. It was
    // hidden behind B, which paused its game: Space goes on.
    await a.page.bringToFront();
    await a.page.keyboard.press('Space');
    await gameOver(a);
    await until(async () => {
      await a.page.keyboard.press('Space');
      return (await storedFile(a.page, 'settings.json') || '').includes('"LIFE"');
    });
    await a.page.evaluate(() => window.Module.persist());
    await a.page.close();
    const scores = JSON.parse(await storedFile(b.page, 'HighScore.json')).HighScore;
    assert.equal(scores[6], BEST);
    const settings = JSON.parse(await storedFile(b.page, 'settings.json')).settings;
    assert.deepEqual(settings.find((r) => r.key === 'SELECTOR').value, true);
    assert.ok(settings.some((r) => r.key === 'LIFE'), JSON.stringify(settings));
  } finally {
    await browser.close();
  }
});

// A native headless run recorded in a folder of its own under `scratch`: { dir, recorded (its output) }.
const nativeRecording = () => {
  const dir = path.join(scratch, `recording${++runs}`);
  execFileSync('mkdir', ['-p', dir]);
  writeFileSync(path.join(dir, 'run.script'), 'wait 1000\nkey down S\nframes 30\nkey up S\ndump\ntap left\nframes 20\n');
  const recorded = execFileSync(native, ['--headless', '--script', path.join(dir, 'run.script'), '--data-dir', dir,
    '--host', 'none', '--config-url', DEAD.config, '--backup-url', DEAD.backup, '--record', path.join(dir, 'session.script')],
  { stdio: ['ignore', 'pipe', 'ignore'] }).toString();
  assert.match(recorded, /^scene 8$/m);
  return { dir, recorded };
};

test('a native recording replays in the page from its address on the site, at its speed, to the same dumps; another site\'s is refused', parity, async () => {
  const { dir, recorded } = nativeRecording();
  const both = await serve([scratch, site]);
  try {
    const name = `${path.basename(dir)}/session.script`;
    const dom = await dumpDom(`${both.url}index.html?replay=${encodeURIComponent(name)}`, 60000);
    assert.match(dom, /data-exit="0"/);
    assert.equal(outputOf(dom), recorded);
    const elsewhere = await dumpDom(`${both.url}index.html?replay=${encodeURIComponent(`http://127.0.0.1:1/${name}`)}`, 5000);
    assert.match(elsewhere, /replay: not an address of this site, not played/);
  } finally {
    await both.close();
  }
});

test('a recording file picked in the menu sheet or dropped on the page replays as from an address; one past the hand-over cap is refused', parity, async () => {
  const { dir, recorded } = nativeRecording();
  const file = path.join(dir, 'session.script');
  const bytes = readFileSync(file);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(`${server.url}index.html`);
    const replayed = async () => {
      await page.waitForSelector('#brickbox-output[data-exit]', { timeout: GUARD_MS });
      return page.$eval('#brickbox-output', (o) => [o.dataset.exit, o.textContent]);
    };
    const picker = await page.waitForSelector('#brickbox-replay-file');
    await Promise.all([page.waitForNavigation(), picker.uploadFile(file)]);
    assert.deepEqual(await replayed(), ['0', recorded]);
    // Dropped on the replay's page, this one padded with comment lines to the cap exactly; then one byte past it.
    const MAX_HANDED_BYTES = await page.evaluate(() => window.BrickboxRecording.MAX_HANDED_BYTES);
    const padding = MAX_HANDED_BYTES - bytes.length;
    const line = `#${'x'.repeat(1022)}\n`;
    const padded = Buffer.concat([bytes, Buffer.from(line.repeat(Math.floor(padding / line.length))),
      Buffer.from(`#${'x'.repeat(padding % line.length - 2)}\n`)]);
    assert.equal(padded.length, MAX_HANDED_BYTES);
    const drop = (extra) => page.evaluate((base64, more) => {
      const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([data, 'x'.repeat(more)], 'session.script'));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, cancelable: true }));
    }, padded.toString('base64'), extra);
    await Promise.all([page.waitForNavigation(), drop(0)]);
    assert.deepEqual(await replayed(), ['0', recorded]);
    await drop(1);
    await page.waitForFunction(() => !document.getElementById('brickbox-notice').hidden);
    assert.equal(await page.$eval('#brickbox-notice', (p) => p.textContent),
      `replay: session.script is longer than ${MAX_HANDED_BYTES} bytes, not played`);
  } finally {
    await browser.close();
  }
});

test('a session recorded in the page, begun in the menu sheet and ended by its key, downloads a file that replays natively to its last dump', parity, async () => {
  const dir = path.join(scratch, `downloads${++runs}`);
  execFileSync('mkdir', ['-p', dir]);
  const file = path.join(dir, 'brickbox-recording.script');
  const until = async (done) => {
    while (!(await done())) await new Promise((r) => setTimeout(r, 20));
  };
  const browser = await launch();
  try {
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`);
    await page.click('#brickbox-menu');
    await Promise.all([page.waitForNavigation(), page.click('#brickbox-record')]);
    logged.length = 0;  // the recorded run's lines only
    await until(() => logged.filter((l) => l.includes('Page: first frame of a scene presented')).length >= 2);
    await page.keyboard.press('Space');
    await page.keyboard.down('KeyS');
    await until(() => logged.includes('D/brickbox: S Pressed'));
    await page.keyboard.up('KeyS');
    await page.keyboard.press('F9');
    await until(() => existsSync(file));
    const recording = readFileSync(file, 'utf8');
    assert.match(recording, /^recording /m);
    assert.match(recording, /^key down Space\n(.*\n)*key down S$/m);
    assert.doesNotMatch(recording, /F9/);
    // The file ends on the page's last screen, which the native replay checks it ends on too.
    const replayed = spawnSync(native, ['--headless', '--script', file], { encoding: 'utf8' });
    assert.equal(replayed.status, 0, replayed.stderr);
    assert.doesNotMatch(replayed.stderr, /left the track/);
    assert.match(replayed.stdout, /^scene \d+$/m);
  } finally {
    await browser.close();
  }
});

test('a usage or script error is shown on the page as plain text, checked by the program itself', parity, async () => {
  const cases = [
    [scriptUrl(server.url, 'dump\nkey down <b>&amp;\n', CLOCK), /^brickbox: script line 2: .*<b>&amp;/],
    [scriptUrl(server.url, 'dump', '999999999999999'), /^brickbox: option --clock needs a number of seconds, not '999999999999999'$/],
    [`${server.url}index.html?selector=maybe`, /^brickbox: option --selector takes on or off, not 'maybe'$/],
  ];
  for (const [url, shown] of cases) {
    const dom = await dumpDom(url, 60000);
    assert.match(dom, /data-exit="2"/, url);
    const m = dom.match(/<pre id="brickbox-error">([\s\S]*?)<\/pre>/);
    assert.ok(m, `the error is on the page: ${url}`);
    assert.ok(!m[1].includes('<'), 'escaped');
    const text = m[1].replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
    assert.match(text, shown);
  }
});

test('while the game downloads the page shows its name and a progress bar; a failed download, a message and a retry', parity, async () => {
  const partial = path.join(scratch, 'no-data');
  execFileSync('mkdir', ['-p', partial]);
  for (const name of ['index.html', 'host.js', 'store.js', 'loading.js', 'sheet.js', 'recording.js', 'page.js', 'brickbox.js', 'brickbox.wasm'])
    writeFileSync(path.join(partial, name), readFileSync(path.join(site, name)));
  const broken = await serve([partial]);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    // 1.6 Mbit/s: the resources alone take seconds.
    await page.emulateNetworkConditions({ download: 200000, upload: 200000, latency: 40 });
    await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`,
      { waitUntil: 'domcontentloaded' });
    assert.equal(await page.$eval('#brickbox-loading h1', (h) => h.textContent), 'Brickbox');
    assert.equal(await page.$eval('#brickbox-loading', (p) => p.hidden), false);
    await page.waitForFunction(() => {
      const bar = document.querySelector('#brickbox-loading progress');
      return bar.value > 0 && bar.value < bar.max;
    }, { timeout: GUARD_MS });
    await page.waitForFunction(() => document.getElementById('brickbox-loading').hidden, { timeout: GUARD_MS });

    await page.emulateNetworkConditions(null);
    await page.goto(`${broken.url}index.html`);
    await page.waitForFunction(() => !document.querySelector('#brickbox-loading .failure').hidden, { timeout: GUARD_MS });
    assert.match(await page.$eval('#brickbox-loading .failure', (p) => p.textContent), /could not be downloaded[\s\S]*Try again/);
  } finally {
    await browser.close();
    await broken.close();
  }
});

test('the audio context waits while the page is hidden and runs again when it shows', parity, async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`);
    await page.waitForFunction(() => window.Module.brickboxAudio, { timeout: GUARD_MS });
    await page.keyboard.press('KeyA');  // the first gesture lets sound start
    await page.waitForFunction(() => window.Module.brickboxAudio.context.state === 'running', { timeout: GUARD_MS });
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: GUARD_MS });
    await page.waitForFunction(() => window.Module.brickboxAudio.context.state === 'suspended', { timeout: GUARD_MS });
    await page.bringToFront();
    await page.waitForFunction(() => window.Module.brickboxAudio.context.state === 'running', { timeout: GUARD_MS });
  } finally {
    await browser.close();
  }
});

test('an installable app: manifest, icons and worker; after a first visit the game starts with no network', parity, async () => {
  const own = await serve([site]);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    const started = async (from) => {
      while (logged.slice(from).filter((l) => l.includes('Page: first frame of a scene presented')).length < 2)
        await new Promise((r) => setTimeout(r, 20));
    };
    await page.goto(`${own.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`);
    await started(0);
    await page.waitForFunction(() => navigator.serviceWorker.ready.then(() => true), { timeout: GUARD_MS });
    const session = await page.createCDPSession();
    assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
    const sizes = await page.evaluate(async (icons) => Promise.all(icons.map(async (i) => {
      const picture = await createImageBitmap(await (await fetch(i.src)).blob());
      return `${picture.width}x${picture.height}`;
    })), manifest.icons);
    assert.deepEqual(sizes, ['192x192', '512x512']);

    // No network at all: the page offline and the site's server gone.
    own.close();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const from = logged.length;
    await page.reload();
    await started(from);
  } finally {
    await browser.close();
  }
});

test('F11 and the page\'s menu switch the whole screen; the menu also has the keys, the selector and install', parity, async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`);
    while (logged.filter((l) => l.includes('Page: first frame of a scene presented')).length < 2)
      await new Promise((r) => setTimeout(r, 20));
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement, { timeout: GUARD_MS });
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: GUARD_MS });
    // The browser offers installing (faked here: headless Chromium never does).
    await page.evaluate(() => {
      const offer = new Event('beforeinstallprompt', { cancelable: true });
      offer.prompt = () => { window.installAsked = true; return Promise.resolve(); };
      offer.userChoice = Promise.resolve({ outcome: 'dismissed' });
      window.dispatchEvent(offer);
    });
    const open = async () => {
      await page.click('#brickbox-menu');
      await page.waitForFunction(() => document.getElementById('brickbox-sheet').open, { timeout: GUARD_MS });
    };
    await open();
    const sheet = await page.$eval('#brickbox-sheet', (d) => d.innerText);
    for (const line of ['G: game selector on / off', 'F11: full screen', 'Tap or hold']) assert.ok(sheet.includes(line), sheet);
    assert.equal(await page.$eval('#brickbox-selector', (c) => c.checked), false);
    await page.click('#brickbox-selector');
    await page.waitForFunction(() => /"key":"SELECTOR","type":"[a-z]+","value":true/.test(
      new TextDecoder().decode(window.Module.FS.readFile('/data/settings.json'))), { timeout: GUARD_MS });
    assert.ok(logged.includes('D/brickbox: Game selector on'), logged.join('\n'));
    await page.click('#brickbox-install');
    assert.equal(await page.evaluate(() => window.installAsked), true);
    assert.equal(await page.$eval('#brickbox-sheet', (d) => d.open), false);
    await open();
    assert.equal(await page.$eval('#brickbox-selector', (c) => c.checked), true);
    assert.equal(await page.$eval('#brickbox-install', (b) => b.hidden), true, 'asked once');
    await page.click('#brickbox-fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: GUARD_MS });
    assert.equal(await page.$eval('#brickbox-sheet', (d) => d.open), false);
  } finally {
    await browser.close();
  }
});

// A pad the page reads through a faked Gamepad API: its buttons and axes set by the test.
const FAKE_PAD = `
  window.fakePad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  Object.defineProperty(navigator, 'getGamepads', { configurable: true,
    value: () => [window.fakePad.connected ? window.fakePad : null, null, null, null] });
  window.padEvent = (name) => {
    const e = new Event(name);
    e.gamepad = window.fakePad;
    window.dispatchEvent(e);
  };
  window.padButton = (i, down) => { window.fakePad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; };
  // The key legend's lines of text: runs of rows where white text has come since the picture before.
  window.legendLines = (before, after) => {
    const white = (d, i) => d[i] > 240 && d[i + 1] > 240 && d[i + 2] > 240;
    let lines = 0;
    let inLine = false;
    for (let y = 0; y < after.height; ++y) {
      let text = false;
      for (let x = 0; x < after.width && !text; ++x) {
        const i = 4 * (y * after.width + x);
        text = white(after.data, i) && !white(before.data, i);
      }
      if (text && !inLine) ++lines;
      inLine = text;
    }
    return lines;
  };`;

test('a gamepad through the Gamepad API: the D-pad and the stick past and below its thresholds, and the legend', parity, async () => {
  // The desktop's legend, every line.
  const [plain, legend] = ['frames 1', 'key down F1\nframes 1\nkey up F1\nframes 1'].map((then, i) => {
    const shot = path.join(scratch, `legend${i}.png`);
    nativeRun(`wait 1000\ntap start\nframes 1\n${then}\nscreenshot ${shot}\n`);
    return readFileSync(shot).toString('base64');
  });
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 640, height: 1136 });  // the console's design size, unscaled: its text stays white
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    await page.evaluateOnNewDocument(FAKE_PAD);
    await page.evaluateOnNewDocument(PAGE_HELPERS);
    await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`);
    const until = async (done) => {
      while (!(await done())) await new Promise((r) => setTimeout(r, 20));
    };
    const seen = (line) => until(() => logged.some((l) => l.endsWith(line)));
    const count = (line) => logged.filter((l) => l.endsWith(line)).length;
    // Two frames more have run, so the pad has been read since whatever was set.
    const framesLater = async () => {
      const from = await page.evaluate(() => window.Module.brickboxFrames.run);
      await page.waitForFunction((f) => window.Module.brickboxFrames.run >= f + 2, { timeout: GUARD_MS }, from);
    };
    await until(() => logged.filter((l) => l.includes('Page: first frame of a scene presented')).length >= 2);
    await page.evaluate(() => window.padEvent('gamepadconnected'));
    await seen('Gamepads: pad 0 plugged in');

    // The stick presses down past kStickPress (16000 of 32767) and lets go below kStickRelease (12000).
    const stick = async (value) => {
      await page.evaluate((v) => { window.fakePad.axes[1] = v; }, value / 32767);
      await framesLater();
    };
    for (const [value, pressed, released] of [[15999, 0, 0], [16000, 1, 0], [12000, 1, 0], [11999, 1, 1]]) {
      await stick(value);
      assert.deepEqual([count('dpad-down Pressed'), count('dpad-down Released')], [pressed, released], `stick at ${value}`);
    }
    // The D-pad held down drops the pieces at once: the board fills and the game is over.
    await page.evaluate(() => window.padButton(13, true));
    await until(() => logged.some((l) => /Current Scene: 0\b/.test(l)));
    await page.evaluate(() => window.padButton(13, false));
    await until(() => count('dpad-down Released') === 2);
    // A held button is let go when its pad goes.
    await page.evaluate(() => window.padButton(0, true));
    await seen('a Pressed');
    await page.evaluate(() => {
      window.fakePad.connected = false;
      window.padEvent('gamepaddisconnected');
    });
    await seen('a Released');
    await seen('Gamepads: pad 0 unplugged');

    // The legend has the gamepad's lines: the desktop's but for the quit key's and the replay keys' (which the
    // page lacks), not four fewer again.
    const lacked = ['Ctrl+Q: quit', 'REPLAY: Space, P: pause', 'Right: step  Up, Down: speed'];
    const desktop = await page.evaluate(async (pngs) => legendLines(await pixelsOf(pngs[0]), await pixelsOf(pngs[1])), [plain, legend]);
    await page.evaluate(() => { window.before = shown(); });
    await page.keyboard.press('F1');
    await until(() => page.evaluate(() => legendLines(window.before, shown()) > 0));
    assert.equal(await page.evaluate(() => legendLines(window.before, shown())), desktop - lacked.length);
  } finally {
    await browser.close();
  }
});

test('paused, the page wakes a few times a second for a batch of frames; hidden, it runs none until shown', parity, async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`);
    while (logged.filter((l) => l.includes('Page: first frame of a scene presented')).length < 2)
      await new Promise((r) => setTimeout(r, 20));
    const counted = () => page.evaluate(() => ({ ...window.Module.brickboxFrames }));
    const wokenFrom = (from, n) => page.waitForFunction((f, k) => window.Module.brickboxFrames.wakes >= f + k,
      { timeout: GUARD_MS }, from, n);
    await page.keyboard.press('Space');  // paused
    let from = await counted();
    await wokenFrom(from.wakes, 1);  // the wake-up the key itself made
    from = await counted();
    await wokenFrom(from.wakes, 8);
    const paused = await counted();
    // Each idle sleep ends in the frames it spanned (a quarter second's worth), never fewer.
    assert.ok(paused.run - from.run >= 10 * (paused.wakes - from.wakes), JSON.stringify({ from, paused }));

    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: GUARD_MS });
    from = await counted();
    await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyX' })));  // wakes it
    await wokenFrom(from.wakes, 1);
    assert.equal((await counted()).run, from.run, 'no frame while hidden');
    await page.bringToFront();
    await page.waitForFunction((f) => window.Module.brickboxFrames.run > f, { timeout: GUARD_MS }, from.run);
  } finally {
    await browser.close();
  }
});
