// The engine's browser services (engine/src/browser) behind its own interfaces, in headless Chromium:
// fixture/services_probe.cpp built with the engine's portable and browser sources.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { launch, serve } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const web = path.join(root, 'web');
// The desktop's services and backends, which the browser build leaves out.
const NATIVE = /\/(native|sdl|headless)\//;
const COMPILERS = 6;
const CAP = 1000;  // the probe's body cap
let built;
let page;
let api;

// Replies of a known length, announced or streamed in two parts, a redirect, and replies that never
// come, stop after their headers or drip a byte every 100 ms; all open to any origin.
function serveApi() {
  const server = createServer((req, res) => {
    const [, kind, count] = req.url.split('/');
    const headers = { 'Access-Control-Allow-Origin': '*' };
    if (kind === 'redirect') {
      res.writeHead(302, { ...headers, Location: '/announced/10' }).end();
      return;
    }
    if (kind === 'silent') return;  // accepted, never answered
    if (kind === 'stall') {
      res.writeHead(200, headers);
      res.write('x');
      return;
    }
    if (kind === 'drip') {
      res.writeHead(200, headers);
      const drip = setInterval(() => res.write('x'), 100);
      res.on('close', () => clearInterval(drip));
      return;
    }
    const body = Buffer.alloc(Number(count), 'x');
    if (kind === 'announced') {
      res.writeHead(200, { ...headers, 'Content-Length': body.length }).end(body);
      return;
    }
    res.writeHead(200, headers);
    res.write(body.subarray(0, body.length >> 1));
    setTimeout(() => res.end(body.subarray(body.length >> 1)), 10);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => {
      server.close(done);
      server.closeAllConnections();
    }),
  })));
}

async function build(folder) {
  const sources = readdirSync(path.join(root, 'engine', 'src'), { recursive: true })
    .filter((f) => f.endsWith('.cpp')).map((f) => path.join(root, 'engine', 'src', f)).filter((f) => !NATIVE.test(f));
  const flags = ['-std=c++20', '-O2', '-Wall', '-Wextra', '-Wpedantic', '-Werror',
    `-I${root}/engine/include`, `-I${root}/engine/src`, '-isystem', `${folder}/include`];
  const run = (command) => promisify(execFile)('sh', ['-c', `. "${web}/build-env.sh" && ${command}`], { maxBuffer: 16 << 20 });
  await run(`mkdir -p "${folder}/include" && ln -s /usr/include/rapidjson /usr/include/stb "${folder}/include/"`);
  const objects = sources.map((s, i) => path.join(folder, `${i}.o`));
  let next = 0;
  const worker = async () => {
    for (let i = next++; i < sources.length; i = next++) await run(`em++ ${flags.join(' ')} -c "${sources[i]}" -o "${objects[i]}"`);
  };
  await Promise.all(Array.from({ length: COMPILERS }, worker));
  await run(`em++ ${flags.join(' ')} "${here}/fixture/services_probe.cpp" ${objects.map((o) => `"${o}"`).join(' ')} ` +
    `-o "${folder}/brickbox.js" $BRICKBOX_WEB_LINK_FLAGS`);
}

before(async () => {
  built = mkdtempSync(path.join(tmpdir(), 'brickbox-web-services-'));
  await build(built);
  page = await serve([built, web]);
  api = await serveApi();
});

after(async () => {
  if (page) await page.close();
  if (api) await api.close();
  rmSync(built, { recursive: true, force: true });
});

// Opens the probe with the hash given and collects its replies and the client's failure lines.
function watch(tab) {
  const seen = { replies: [], failures: [] };
  tab.on('console', (m) => {
    if (m.text().startsWith('reply ')) seen.replies.push(m.text());
    if (m.text().includes('HTTP request failed: ')) seen.failures.push(m.text().split('HTTP request failed: ')[1]);
  });
  seen.all = async (count) => {
    while (seen.replies.length < count) await new Promise((resolve) => tab.once('console', resolve));
  };
  return seen;
}

test('a setting written is there after a reload; the body cap, the redirects and the schemes hold in the fetch', async () => {
  const browser = await launch();
  try {
    const tab = await browser.newPage();
    const { replies, failures, all } = watch(tab);
    const addresses = [`${api.url}announced/${CAP}`, `${api.url}announced/${CAP + 1}`, `${api.url}streamed/${CAP}`,
      `${api.url}streamed/${CAP + 1}`, `${api.url}redirect`, 'file:///etc/hostname', 'ftp://127.0.0.1/x'];
    // The visit counted, and kept in IndexedDB, where the data folder is.
    const visit = async () => {
      await tab.waitForFunction(() => document.title.startsWith('visits '));
      const count = Number((await tab.title()).split(' ')[1]);
      await tab.waitForFunction((expected) => new Promise((resolve) => {
        const open = indexedDB.open('/data');
        open.onerror = () => resolve(false);
        open.onsuccess = () => {
          const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/settings.json');
          get.onerror = () => resolve(false);
          get.onsuccess = () => resolve(Boolean(get.result) &&
            new TextDecoder().decode(get.result.contents).includes(`{"key":"visits","type":"int","value":${expected}}`));
        };
      }), {}, count);
      return count;
    };
    await tab.goto(`${page.url}index.html#fetch=${encodeURIComponent(addresses.join(','))}`);
    const first = await visit();
    await all(addresses.length);
    assert.deepEqual(replies.sort(), [
      'reply file:///etc/hostname failed 0 0',
      'reply ftp://127.0.0.1/x failed 0 0',
      `reply ${api.url}announced/${CAP} ok 200 ${CAP}`,
      `reply ${api.url}announced/${CAP + 1} failed 200 0`,
      `reply ${api.url}redirect failed 0 0`,
      `reply ${api.url}streamed/${CAP} ok 200 ${CAP}`,
      `reply ${api.url}streamed/${CAP + 1} failed 200 0`,
    ]);
    assert.deepEqual(failures.sort(), [
      'file:///etc/hostname: only http and https are spoken',
      'ftp://127.0.0.1/x: only http and https are spoken',
      `${api.url}announced/${CAP + 1}: reply body larger than ${CAP} bytes`,
      `${api.url}redirect: redirected (the browser's redirects are not followed)`,
      `${api.url}streamed/${CAP + 1}: reply body larger than ${CAP} bytes`,
    ]);
    await tab.reload();
    assert.equal(await visit(), first + 1);
  } finally {
    await browser.close();
  }
});

test('the settings store holds a change only once its file does, and leaves an unreadable file where it is', async () => {
  const browser = await launch();
  try {
    const tab = await browser.newPage();
    const logged = [];
    tab.on('console', (m) => logged.push(m.text()));
    let loads = 0;
    const visits = async (hash) => {
      await tab.goto(`${page.url}index.html?load=${++loads}#${hash}`);  // a new document each time
      await tab.waitForFunction(() => document.title.startsWith('visits '));
      return Number((await tab.title()).split(' ')[1]);
    };
    const files = () => tab.evaluate(() => Module.FS.readdir('/data').filter((f) => !f.startsWith('.')).sort());
    const first = await visits('');
    // The folder refuses the write: the store still holds what its file holds.
    assert.equal(await visits('settings=readonly'), first);
    assert.ok(logged.some((l) => l.includes('Cannot save setting visits: /data/settings.json is not writable')), logged.join('\n'));
    assert.equal(await visits(''), first + 1);  // the next load finds what the store showed
    // A file that cannot be read, though not damaged: counted in memory, and left as it was.
    assert.equal(await visits('settings=unreadable'), 1);
    assert.ok(logged.some((l) => l.includes('Settings file /data/settings.json is unusable (cannot be opened)')));
    assert.deepEqual(await files(), ['settings.json']);
    assert.equal(await visits(''), first + 2);
  } finally {
    await browser.close();
  }
});

test('the connect time-out runs until the headers, the read time-out after them, the whole-exchange one over both', async () => {
  const browser = await launch();
  try {
    const tab = await browser.newPage();
    const { failures, all } = watch(tab);
    const addresses = ['silent', 'stall', 'drip'].map((kind) => `${api.url}${kind}`);
    await tab.goto(`${page.url}index.html#timeouts=1,1,2&fetch=${encodeURIComponent(addresses.join(','))}`);
    await all(addresses.length);
    assert.deepEqual(failures.sort(), [
      `${api.url}drip: not done within 2 s`,
      `${api.url}silent: no reply within 1 s`,
      `${api.url}stall: no data for 1 s`,
    ]);
  } finally {
    await browser.close();
  }
});
