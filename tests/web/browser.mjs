// What the browser tests share: the page served from 127.0.0.1, headless Chromium through puppeteer
// (the system's Chromium, never a download of its own) and through --dump-dom as the checks run it.
import { execFile } from 'node:child_process';
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.PUPPETEER_EXECUTABLE_PATH || '/usr/bin/chromium';
const CHROMIUM_FLAGS = ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run'];
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// Serves files from the folders given, the first that has the name winning. Resolves to { url, close }.
export function serve(folders) {
  const server = createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = folders.map((f) => path.join(f, name)).find((p) => !name.includes('..') && existsSync(p) && statSync(p).isFile());
    if (!file) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  })));
}

// The page's address for a script run.
export function scriptUrl(base, script, clock) {
  return `${base}index.html?script=${encodeURIComponent(script)}&clock=${clock}`;
}

// What chromium --dump-dom prints for the page after the virtual time given (timers run; animation frames never do).
export async function dumpDom(url, budgetMs = 30000) {
  const { stdout } = await promisify(execFile)(CHROMIUM, [...CHROMIUM_FLAGS, '--dump-dom', `--virtual-time-budget=${budgetMs}`, url],
    { maxBuffer: 64 << 20 });
  return stdout;
}

// The text of <pre id="brickbox-output"> in a dumped page, entities decoded.
export function outputOf(dom) {
  const m = dom.match(/<pre id="brickbox-output"[^>]*>([\s\S]*?)<\/pre>/);
  if (!m) return null;
  return m[1].replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&');
}

export async function launch() {
  return puppeteer.launch({ executablePath: CHROMIUM, args: CHROMIUM_FLAGS.filter((f) => !f.startsWith('--headless')), headless: true });
}
