// web/host.js and the address handling of web/page.js, in Node with a stand-in window.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';

const require = createRequire(import.meta.url);
const { createHost } = require('../../web/host.js');
const { readQuery, programArguments, MAX_SCRIPT_BYTES, MAX_URL_CHARS } = require('../../web/page.js');

// A window that records what is logged and opened; popups: whether window.open succeeds.
function fakeWindow({ popups = true, storage = new Map() } = {}) {
  const w = { lines: [], opened: [] };
  w.console = { log: (l) => w.lines.push(l), error: (l) => w.lines.push(l) };
  w.open = (url, target, features) => {
    w.opened.push([url, target, features]);
    return popups ? {} : null;
  };
  w.localStorage = storage && { getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => storage.set(k, v) };
  w.crypto = { getRandomValues: (a) => a.fill(0xab) };
  return w;
}

test('every host call is logged with its arguments and answers as a browser can', () => {
  const w = fakeWindow();
  const host = createHost({}, w);
  const cases = [
    ['getPackage', [], '', 'host: getPackage()'],
    ['initTracker', ['UA-1'], undefined, 'host: initTracker(UA-1)'],
    ['initOneSignal', ['app', '123'], undefined, 'host: initOneSignal(app, 123)'],
    ['initAds', ['banner', 'full', 2], undefined, 'host: initAds(banner, full, 2)'],
    ['showFullScreen', [], undefined, 'host: showFullScreen()'],
    ['checkAppInstalled', ['com.example.a'], false, 'host: checkAppInstalled(com.example.a)'],
    ['sendLog', ['ClickCrossAds', 'com.example.a'], undefined, 'host: sendLog(ClickCrossAds, com.example.a)'],
    ['isSignedIn', [], false, 'host: isSignedIn()'],
    ['submitScore', ['board', -1n], undefined, 'host: submitScore(board, -1)'],
    ['incrementAchievement', ['a1', 3], undefined, 'host: incrementAchievement(a1, 3)'],
    ['showAd', [], undefined, 'host: showAd()'],
    ['moreApp', [], undefined, 'host: moreApp()'],
  ];
  for (const [method, args, answer, line] of cases) {
    w.lines.length = 0;
    assert.equal(host[method](...args), answer, method);
    assert.deepEqual(w.lines, [line]);
  }
  assert.deepEqual(w.opened, [], 'advertising, analytics and game services open nothing');
  for (const method of ['gameServicesSignIn', 'gameServicesSignOut', 'unlockAchievement', 'showAchievements',
    'showLeaderboards', 'showLeaderboard', 'hideAd', 'rateApp', 'goGooglePlus', 'getEmeiDevice', 'openGooglePlus', 'getOtherApp'])
    assert.equal(typeof host[method], 'function', method);
});

test('store and social pages open in a new tab only at an address given, the name escaped; the log says what was asked', () => {
  const w = fakeWindow();
  const host = createHost({ developerPage: 'https://example.org/dev', socialHome: 'https://example.org/social' }, w);
  host.getOtherApp('com.example.game&x=1');
  host.openGooglePlus('page id');
  host.openGooglePlus('https://example.org/page');
  host.moreApp();
  host.goGooglePlus();
  host.getOtherApp('');
  assert.deepEqual(w.opened, [
    ['https://play.google.com/store/apps/details?id=com.example.game%26x%3D1', '_blank', 'noopener'],
    ['https://example.org/page', '_blank', 'noopener'],
    ['https://example.org/dev', '_blank', 'noopener'],
    ['https://example.org/social', '_blank', 'noopener'],
  ]);
  assert.ok(w.lines.includes('host: no social page address given; nothing opened'), w.lines.join('\n'));
  const none = fakeWindow({ popups: false });
  const bare = createHost({}, none);
  bare.getOtherApp('com.example.b');
  bare.moreApp();
  bare.goGooglePlus();
  assert.deepEqual(none.lines, ['host: getOtherApp(com.example.b)',
    'host: asked the browser for a new tab: https://play.google.com/store/apps/details?id=com.example.b',
    'host: moreApp()', 'host: goGooglePlus()']);
});

test('the device id is made once and kept; without storage it is empty', () => {
  const storage = new Map();
  const first = createHost({}, fakeWindow({ storage })).getEmeiDevice();
  assert.equal(first, 'abababab-abab-4bab-abab-abababababab');
  const w = fakeWindow({ storage });
  w.crypto.getRandomValues = (a) => a.fill(1);
  assert.equal(createHost({}, w).getEmeiDevice(), first);
  const none = fakeWindow({ storage: null });
  assert.equal(createHost({}, none).getEmeiDevice(), '');
  assert.match(none.lines[1], /^host error: cannot keep the device id/);
});

test('the address names a script and the program\'s own options, handed on as they are for the program to check', () => {
  const at = 'a'.repeat(MAX_SCRIPT_BYTES);
  const cases = [
    ['', null, [], 0],
    ['?script=dump%0Aquit&clock=1767225601', 'dump\nquit', ['--clock', '1767225601'], 0],
    ['?clock=999999999999999&selector=on', null, ['--clock', '999999999999999', '--selector', 'on'], 0],
    ['?selector=%3Cb%3E', null, ['--selector', '<b>'], 0],
    [`?script=${at}`, at, [], 0],
    [`?script=${at}a`, null, [], 1],
  ];
  for (const [search, script, options, errors] of cases) {
    const q = readQuery(search);
    assert.equal(q.script, script, search.slice(0, 40));
    assert.deepEqual(programArguments(q).slice(script === null ? 2 : 5), options, search.slice(0, 40));
    assert.equal(q.errors.length, errors, search.slice(0, 40));
  }
  assert.deepEqual(programArguments(readQuery('?script=dump&clock=5')),
    ['--headless', '--script', '/run.script', '--data-dir', '/data', '--clock', '5']);
  assert.deepEqual(programArguments(readQuery('')), ['--data-dir', '/data']);
});

test('the service addresses the page is given: http(s) only, at most MAX_URL_CHARS characters', () => {
  const longest = 'http://127.0.0.1:1/' + 'a'.repeat(MAX_URL_CHARS - 19);
  const cases = [
    [`?config=${encodeURIComponent('http://127.0.0.1:9/rest/config')}`, ['--config-url', 'http://127.0.0.1:9/rest/config'], 0],
    [`?backup=${encodeURIComponent('https://x.test/d.txt')}`, ['--backup-url', 'https://x.test/d.txt'], 0],
    [`?config=${encodeURIComponent(longest)}`, ['--config-url', longest], 0],
    [`?config=${encodeURIComponent(longest + 'a')}`, [], 1],
    ['?config=javascript:alert(1)', [], 1],
    ['?backup=file:///etc/passwd', [], 1],
  ];
  for (const [search, extra, errors] of cases) {
    const q = readQuery(search);
    assert.deepEqual(programArguments(q), ['--data-dir', '/data', ...extra], search.slice(0, 60));
    assert.equal(q.errors.length, errors, search.slice(0, 60));
  }
});
