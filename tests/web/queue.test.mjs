// The page's events go through the engine's one event queue: a real tab switch and the host's answers
// are heard at its drain, as a recorder hears them (the page's test list, brickboxHeardEvents).
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launch, serve } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.BRICKBOX_WEB_BUILD || path.join(here, '..', '..', 'build-web');
const DEAD = { config: 'http://127.0.0.1:1/rest/config', backup: 'http://127.0.0.1:1/domain.txt' };
// A guard only: the test waits for what it checks.
const GUARD_MS = 300000;

test('a tab hidden and shown again and the host\'s answers reach the program through the event queue', { timeout: GUARD_MS }, async () => {
  assert.ok(existsSync(path.join(site, 'brickbox.wasm')), `no browser build in ${site} (scripts/web.sh --build-only)`);
  const server = await serve([site]);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const asked = [];
    page.on('console', (m) => { if (m.text().startsWith('host: ')) asked.push(m.text()); });
    await page.evaluateOnNewDocument(() => { globalThis.brickboxHeardEvents = []; });
    await page.goto(`${server.url}index.html?config=${encodeURIComponent(DEAD.config)}&backup=${encodeURIComponent(DEAD.backup)}`);
    const heard = () => page.evaluate(() => globalThis.brickboxHeardEvents.slice());
    // The start-up asks the page's host (web/host.js); each answer is heard.
    await page.waitForFunction(() => globalThis.brickboxHeardEvents.some((e) => e.startsWith('HostAnswer ')), { timeout: GUARD_MS });
    const answered = (await heard()).filter((e) => e.startsWith('HostAnswer ')).map((e) => e.slice('HostAnswer '.length));
    for (const method of answered) assert.ok(asked.some((l) => l.startsWith(`host: ${method}(`)), `${method} was asked of the host`);

    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: GUARD_MS });
    await page.waitForFunction(() => globalThis.brickboxHeardEvents.includes('Background'), { timeout: GUARD_MS });
    await page.bringToFront();
    await page.waitForFunction(() => globalThis.brickboxHeardEvents.includes('Foreground'), { timeout: GUARD_MS });
    const changes = (await heard()).filter((e) => e === 'Background' || e === 'Foreground');
    assert.deepEqual(changes, ['Background', 'Foreground']);
  } finally {
    await browser.close();
    await server.close();
  }
});
