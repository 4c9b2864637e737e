// The page around the program: reads what the address asks for, hands it to the program as its
// command line, keeps the data folder in the browser, and returns a script run's output to the page.
(function (root) {
  'use strict';

  const DEFAULT_CLOCK = 1767225600;  // the headless program's own default
  // A script travels in the address; browsers cut addresses at about 2 MB, so 1 MB of script is plenty.
  const MAX_SCRIPT_BYTES = 1 << 20;
  const DATA_DIR = '/data';
  const SCRIPT_PATH = '/run.script';
  // The configuration and backup-link addresses a page may be given (a test's local service): http(s) only.
  const MAX_URL_CHARS = 2048;
  const URL_OPTIONS = { config: '--config-url', backup: '--backup-url' };

  // { script: text or null, clock: seconds, errors: lines }; a bad value is named and replaced.
  function readQuery(search) {
    const query = new URLSearchParams(search);
    const errors = [];
    let script = query.get('script');
    if (script !== null && new TextEncoder().encode(script).length > MAX_SCRIPT_BYTES) {
      errors.push(`script: longer than ${MAX_SCRIPT_BYTES} bytes, not run`);
      script = null;
    }
    let clock = DEFAULT_CLOCK;
    const clockText = query.get('clock');
    if (clockText !== null) {
      if (/^[0-9]{1,15}(\.[0-9]{1,9})?$/.test(clockText)) clock = Number(clockText);
      else errors.push(`clock: not a number of seconds: ${clockText.slice(0, 40)}`);
    }
    const urls = {};
    for (const name of Object.keys(URL_OPTIONS)) {
      const url = query.get(name);
      if (url === null) continue;
      if (url.length <= MAX_URL_CHARS && /^https?:\/\/[^\s]+$/.test(url)) urls[name] = url;
      else errors.push(`${name}: not an http(s) address of at most ${MAX_URL_CHARS} characters, not used`);
    }
    return { script, clock, urls, errors };
  }

  // A script runs as the headless program runs it; without one it is the game.
  function programArguments(q) {
    const args = ['--data-dir', DATA_DIR];
    for (const [name, url] of Object.entries(q.urls || {})) args.push(URL_OPTIONS[name], url);
    if (q.script !== null) args.unshift('--headless', '--script', SCRIPT_PATH, '--clock', String(q.clock));
    return args;
  }

  // IndexedDB behind the data folder. One write to it at a time; a write asked for meanwhile follows.
  function persister(FS, IDBFS, log) {
    let busy = false;
    let again = false;
    const persist = () => {
      if (busy) {
        again = true;
        return;
      }
      busy = true;
      FS.syncfs(false, (err) => {
        busy = false;
        if (err) log(`data: not kept in the browser: ${err}`);
        if (again) {
          again = false;
          persist();
        }
      });
    };
    return persist;
  }

  function start(win) {
    const doc = win.document;
    const q = readQuery(win.location.search);
    q.errors.forEach((e) => win.console.error(e));
    const output = doc.getElementById('brickbox-output');
    const printed = [];
    const scripted = q.script !== null;
    // A script run's standard output is the page's answer, whole, once the run ends (or breaks off).
    const finish = (status) => {
      output.textContent = printed.length ? printed.join('\n') + '\n' : '';
      output.dataset.exit = status;
    };
    const Module = {
      canvas: doc.getElementById('canvas'),
      arguments: programArguments(q),
      host: root.BrickboxHost.create({}, win),
      print: scripted ? (line) => printed.push(line) : (line) => win.console.log(line),
      printErr: (line) => win.console.error(line),
      onExit: (code) => finish(String(code)),
      onAbort: () => finish('abort'),
      persist: () => {},
      preRun: [() => {
        const FS = Module.FS;
        FS.mkdir(DATA_DIR);
        if (scripted) {
          // A fresh data folder for each run, as the headless tests have. IndexedDB is not asked at all:
          // under headless Chromium's virtual time it never opens.
          FS.writeFile(SCRIPT_PATH, q.script);
          return;
        }
        FS.mount(Module.IDBFS, {}, DATA_DIR);
        Module.persist = persister(FS, Module.IDBFS, (line) => win.console.error(line));
        // The program writes each file whole, to a temporary it then renames: a rename into the data
        // folder is the moment a file is complete, and the moment to keep it.
        const rename = FS.rename;
        FS.rename = (from, to) => {
          rename(from, to);
          if (String(to).startsWith(`${DATA_DIR}/`)) Module.persist();
        };
        Module.addRunDependency('data');
        FS.syncfs(true, (err) => {
          if (err) win.console.error(`data: not read from the browser: ${err}`);
          Module.removeRunDependency('data');
        });
      }],
    };
    if (!scripted) {
      // Leaving or hiding the tab is the moment to keep what the game wrote.
      doc.addEventListener('visibilitychange', () => doc.visibilityState === 'hidden' && Module.persist());
      win.addEventListener('pagehide', () => Module.persist());
    }
    win.Module = Module;
    return Module;
  }

  root.BrickboxPage = { start };
  if (typeof module === 'object' && module.exports) module.exports = { readQuery, programArguments, persister, MAX_SCRIPT_BYTES, MAX_URL_CHARS, DEFAULT_CLOCK };
})(typeof window === 'object' ? window : globalThis);
