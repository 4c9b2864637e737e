// The data folder kept in IndexedDB file by file, in the records emscripten's IDBFS uses. Each tab reads
// the folder once and may then be stale, so a save never pushes the tab's copy whole: each file this tab
// changed is read back, merged and written in one read-write transaction (IndexedDB runs those one at a
// time across the tabs of a profile). A tab thus never lowers a best another tab saved (the higher score
// wins slot by slot, as the desktop's locked save does) nor drops a setting it did not change (only the
// rows this tab changed go over the stored ones).
(function (root) {
  'use strict';

  const STORE = 'FILE_DATA';
  const HIGH_SCORES = 'HighScore.json';
  const SETTINGS = 'settings.json';

  const parse = (bytes) => {
    try {
      return JSON.parse(new TextDecoder().decode(bytes));
    } catch (e) {
      return null;
    }
  };
  const encode = (value) => new TextEncoder().encode(JSON.stringify(value));
  const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

  // Slot by slot, the higher best wins; the other members are this tab's. A file either side cannot
  // read as scores leaves this tab's file as the program wrote it.
  function mergeHighScores(mine, theirs) {
    const [a, b] = [parse(mine), parse(theirs)];
    if (!a || !Array.isArray(a.HighScore) || !b || !Array.isArray(b.HighScore)) return mine;
    const slots = [];
    for (let i = 0; i < Math.max(a.HighScore.length, b.HighScore.length); ++i) {
      const [x, y] = [a.HighScore[i], b.HighScore[i]];
      slots.push(Number.isInteger(y) && !(Number.isInteger(x) && x >= y) ? y : (x === undefined ? null : x));
    }
    return encode({ ...a, HighScore: slots });
  }

  // The rows this tab changed since it last read or wrote the file, over the rows stored now.
  function mergeSettings(base, mine, theirs) {
    const rowsOf = (bytes) => {
      const doc = bytes ? parse(bytes) : null;
      return doc && Array.isArray(doc.settings) ? doc.settings.filter((r) => r && typeof r.key === 'string') : null;
    };
    const [m, t] = [rowsOf(mine), rowsOf(theirs)];
    if (!m || !t) return mine;
    const before = new Map();
    for (const r of rowsOf(base) || []) if (!before.has(r.key)) before.set(r.key, JSON.stringify(r));
    const merged = new Map();
    for (const r of t) if (!merged.has(r.key)) merged.set(r.key, r);
    for (const r of m) if (before.get(r.key) !== JSON.stringify(r)) merged.set(r.key, r);
    return encode({ ...parse(mine), settings: [...merged.values()] });
  }

  // What to store for a file this tab changed, given what the tab last saw of it and what is stored now.
  function merge(name, base, mine, theirs) {
    if (!theirs) return mine;
    if (name === HIGH_SCORES) return mergeHighScores(mine, theirs);
    if (name === SETTINGS) return mergeSettings(base, mine, theirs);
    return mine;  // icons and the like: whole files, the newest wins
  }

  // load(wanted, done(ok)) fills the folder from IndexedDB unless wanted() has turned false meanwhile (the
  // game then plays on without it, and nothing is ever kept); keep() stores what changed since and resolves when
  // it is stored. IDBFS only opens the database (its records and index); its syncfs is never used, as
  // it would push a stale copy whole and delete what another tab added.
  function keeper(FS, IDBFS, dir, log) {
    const seen = new Map();  // path -> its bytes as this tab last read or wrote them
    let db = null;
    let queue = Promise.resolve();

    const files = (path, out = []) => {
      for (const name of FS.readdir(path)) {
        if (name === '.' || name === '..') continue;
        const full = `${path}/${name}`;
        const stat = FS.stat(full);
        if (FS.isDir(stat.mode)) files(full, out);
        else if (FS.isFile(stat.mode)) out.push([full, stat]);
      }
      return out;
    };

    const load = (wanted, done) => {
      IDBFS.getDB(dir, (err, opened) => {
        if (err) {
          log(`data: not read from the browser: ${err}`);
          done(false);
          return;
        }
        const entries = [];
        const request = opened.transaction([STORE], 'readonly').objectStore(STORE).openCursor();
        request.onerror = () => {
          log(`data: not read from the browser: ${request.error}`);
          done(false);
        };
        request.onsuccess = () => {
          const cursor = request.result;
          if (cursor) {
            entries.push([String(cursor.key), cursor.value]);
            cursor.continue();
            return;
          }
          if (!wanted()) return;
          entries.sort(([a], [b]) => (a < b ? -1 : 1));  // a folder before what it holds
          for (const [path, entry] of entries) {
            if (!path.startsWith(`${dir}/`) || path.split('/').includes('..') || !entry) continue;
            try {
              if (FS.isDir(entry.mode)) FS.mkdirTree(path);
              else if (entry.contents) FS.writeFile(path, entry.contents);
            } catch (e) {
              log(`data: ${path} not read from the browser: ${e}`);
            }
          }
          for (const [path] of files(dir)) seen.set(path, FS.readFile(path));
          db = opened;
          done(true);
        };
      });
    };

    const store = () => new Promise((resolve) => {
      const changed = [];
      for (const [path, stat] of files(dir)) {
        const bytes = FS.readFile(path);
        const last = seen.get(path);
        if (last && same(last, bytes)) continue;
        changed.push({ path, stat, bytes });
      }
      if (!changed.length) {
        resolve();
        return;
      }
      const tx = db.transaction([STORE], 'readwrite');
      const records = tx.objectStore(STORE);
      for (const { path, stat, bytes } of changed) {
        // The folders above it, as IDBFS records them, so that a load can make them first.
        for (let up = path.slice(0, path.lastIndexOf('/')); up.length > dir.length; up = up.slice(0, up.lastIndexOf('/'))) {
          const folder = FS.stat(up);
          records.put({ timestamp: folder.mtime, mode: folder.mode }, up);
        }
        const get = records.get(path);
        get.onsuccess = () => {
          const stored = get.result && get.result.contents;
          const contents = merge(path.slice(path.lastIndexOf('/') + 1), seen.get(path), bytes, stored);
          records.put({ timestamp: stat.mtime, mode: stat.mode, contents }, path);
        };
      }
      tx.oncomplete = () => {
        for (const { path, bytes } of changed) seen.set(path, bytes);
        resolve();
      };
      tx.onabort = () => {
        log(`data: not kept in the browser: ${tx.error}`);
        resolve();
      };
    });

    // One store at a time; nothing is kept until the folder was read (an in-memory folder never is).
    const keep = () => {
      if (!db) return Promise.resolve();
      queue = queue.then(store).catch((e) => log(`data: not kept in the browser: ${e}`));
      return queue;
    };
    return { load, keep };
  }

  root.BrickboxStore = { keeper };
  if (typeof module === 'object' && module.exports) module.exports = { keeper, merge };
})(typeof window === 'object' ? window : globalThis);
