// The page around the program: reads what the address asks for, hands it to the program as its
// command line, keeps the data folder in the browser, and returns a script run's output to the page.
(function (root) {
  'use strict';

  // A script travels in the address; browsers cut addresses at about 2 MB, so 1 MB of script is plenty.
  const MAX_SCRIPT_BYTES = 1 << 20;
  const DATA_DIR = '/data';
  const SCRIPT_PATH = '/run.script';
  // A recording to play (?replay=, this site's own addresses only), as large as the program takes one.
  const REPLAY_PATH = '/replay.script';
  const MAX_REPLAY_BYTES = 64 << 20;
  // Where a session recorded in the page is written until it is downloaded.
  const RECORD_PATH = '/session.script';
  // The configuration and backup-link addresses a page may be given (a test's local service): http(s) only.
  const MAX_URL_CHARS = 2048;
  const URL_OPTIONS = { config: '--config-url', backup: '--backup-url' };
  // Handed to the program as they are: its checks are the only ones, and its usage error shows on the page.
  const PLAIN_OPTIONS = { clock: '--clock', selector: '--selector' };
  // How long the browser's store may take to open before the game plays on an in-memory folder (under
  // headless Chromium's virtual time it may never open; a phone's opens in well under a second).
  const STORE_OPEN_MS = 3000;

  // { script: text or null, plain: { name: text }, urls, errors: lines }; a bad value is named and dropped.
  function readQuery(search) {
    const query = new URLSearchParams(search);
    const errors = [];
    let script = query.get('script');
    if (script !== null && new TextEncoder().encode(script).length > MAX_SCRIPT_BYTES) {
      errors.push(`script: longer than ${MAX_SCRIPT_BYTES} bytes, not run`);
      script = null;
    }
    const plain = {};
    for (const name of Object.keys(PLAIN_OPTIONS)) if (query.get(name) !== null) plain[name] = query.get(name);
    const urls = {};
    for (const name of Object.keys(URL_OPTIONS)) {
      const url = query.get(name);
      if (url === null) continue;
      if (url.length <= MAX_URL_CHARS && /^https?:\/\/[^\s]+$/.test(url)) urls[name] = url;
      else errors.push(`${name}: not an http(s) address of at most ${MAX_URL_CHARS} characters, not used`);
    }
    return { script, replay: query.get('replay'), plain, urls, errors };
  }

  // The recording's address on this page's own site, or null with the reason in `errors`.
  function replayAddress(replay, location, errors) {
    if (replay === null) return null;
    let url = null;
    try {
      url = new URL(replay, location.href);
    } catch (e) {
      url = null;
    }
    if (url && url.origin === location.origin) return url.href;
    errors.push('replay: not an address of this site, not played');
    return null;
  }

  // A script runs as the headless program runs it; without one it is the game.
  function programArguments(q) {
    const args = ['--data-dir', DATA_DIR];
    for (const [name, url] of Object.entries(q.urls || {})) args.push(URL_OPTIONS[name], url);
    for (const [name, text] of Object.entries(q.plain || {})) args.push(PLAIN_OPTIONS[name], text);
    if (q.script !== null) args.unshift('--headless', '--script', SCRIPT_PATH);
    else if (q.replay || q.handed) args.unshift('--replay', REPLAY_PATH);
    else if (q.record) args.push('--record', RECORD_PATH);
    return args;
  }

  function start(win) {
    const doc = win.document;
    const q = readQuery(win.location.search);
    q.replay = replayAddress(q.replay, win.location, q.errors);
    // A recording picked or dropped on the page before this load plays in place of what the address asks.
    q.handed = root.BrickboxRecording.take(win);
    if (q.handed) Object.assign(q, { script: null, replay: null });
    q.record = root.BrickboxRecording.recordAsked(win) && q.script === null && q.replay === null && !q.handed;
    const output = doc.getElementById('brickbox-output');
    const printed = [];
    // One line the player should read, on the page as in the console.
    const notice = (line) => {
      win.console.error(line);
      const shown = doc.getElementById('brickbox-notice');
      shown.textContent = shown.hidden ? line : `${shown.textContent}\n${line}`;
      shown.hidden = false;
    };
    // A recording plays on the canvas at its own speed, and its output is the page's answer too.
    const scripted = q.script !== null || q.replay !== null || q.handed !== null;
    // A script run's standard output is the page's answer, whole, once the run ends (or breaks off).
    // The program's own error lines (a usage or script error), shown in plain text when it ends on one.
    const failures = [];
    const finish = (status) => {
      output.textContent = printed.length ? printed.join('\n') + '\n' : '';
      output.dataset.exit = status;
      if (status === '0') return;
      const shown = doc.getElementById('brickbox-error');
      shown.textContent = failures.length ? failures.join('\n') : `brickbox: ended with status ${status}`;
      shown.hidden = false;
    };
    q.errors.forEach(notice);
    const Module = {
      canvas: doc.getElementById('canvas'),
      arguments: programArguments(q),
      host: root.BrickboxHost.create({}, win),
      print: scripted ? (line) => printed.push(line) : (line) => win.console.log(line),
      printErr: (line) => {
        if (line.startsWith('brickbox: ')) failures.push(line);
        win.console.error(line);
      },
      onExit: (code) => finish(String(code)),
      onAbort: () => finish('abort'),
      persist: () => Promise.resolve(),
      preRun: [() => {
        const FS = Module.FS;
        FS.mkdir(DATA_DIR);
        if (q.handed) {
          FS.writeFile(REPLAY_PATH, q.handed);
          return;
        }
        if (q.replay !== null) {
          // In a fresh data folder of its own, as the desktop program replays it.
          Module.addRunDependency('replay');
          win.fetch(q.replay).then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(`status ${r.status}`))))
            .then((bytes) => {
              if (bytes.byteLength > MAX_REPLAY_BYTES) throw new Error(`longer than ${MAX_REPLAY_BYTES} bytes`);
              FS.writeFile(REPLAY_PATH, new Uint8Array(bytes));
            })
            .catch((e) => notice(`replay: ${q.replay} not read (${e.message})`))
            .finally(() => Module.removeRunDependency('replay'));
          return;
        }
        if (scripted) {
          // A fresh data folder for each run, as the headless tests have. IndexedDB is not asked at all:
          // under headless Chromium's virtual time it never opens.
          FS.writeFile(SCRIPT_PATH, q.script);
          return;
        }
        const data = root.BrickboxStore.keeper(FS, Module.IDBFS, DATA_DIR, (line) => win.console.error(line));
        Module.persist = data.keep;
        // The program writes each file whole, to a temporary it then renames: a rename into the data
        // folder is the moment a file is complete, and the moment to keep it.
        const rename = FS.rename;
        FS.rename = (from, to) => {
          rename(from, to);
          if (String(to).startsWith(`${DATA_DIR}/`)) Module.persist();
        };
        Module.addRunDependency('data');
        let waiting = true;
        const run = () => {
          waiting = false;
          Module.removeRunDependency('data');
        };
        const late = win.setTimeout(() => {
          run();
          notice(`data: the browser's store did not open within ${STORE_OPEN_MS} ms; playing on an in-memory folder, nothing is kept`);
        }, STORE_OPEN_MS);
        data.load(() => waiting, (ok) => {
          if (!waiting) return;  // the game already plays on an in-memory folder
          win.clearTimeout(late);
          if (!ok) Module.persist = () => Promise.resolve();
          run();
        });
      }],
    };
    if (!scripted && win.navigator.serviceWorker) {
      // The build cached for play with no network (only on https or this machine's own address).
      win.navigator.serviceWorker.register('worker.js').catch((e) => win.console.error(`page: not kept for offline play: ${e}`));
    }
    if (q.script === null) root.BrickboxRecording.attach(win, notice);
    if (!scripted) {
      root.BrickboxSheet.attach(win, Module);
      root.BrickboxRecording.attachRecorder(win, Module, q.record, RECORD_PATH, notice);
      // Leaving or hiding the tab is the moment to keep what the game wrote.
      doc.addEventListener('visibilitychange', () => doc.visibilityState === 'hidden' && Module.persist());
      win.addEventListener('pagehide', () => Module.persist());
    }
    win.Module = Module;
    return Module;
  }

  root.BrickboxPage = { start };
  if (typeof module === 'object' && module.exports) module.exports = { readQuery, programArguments, MAX_SCRIPT_BYTES, MAX_URL_CHARS };
})(typeof window === 'object' ? window : globalThis);
