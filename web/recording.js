// Recordings in the page. One given as a file, picked in the menu sheet or dropped on the page: the page
// reloads and plays it as it plays one from an address; the file crosses the reload in the tab's session
// storage, one character a byte, and is taken out of it as the page starts, so a later reload is the game.
// A session recorded (the sheet's control or its key): the page reloads to run the game from its start
// with --record, as the desktop program records one, and the end hands the file to the player.
(function (root) {
  'use strict';

  const HANDED_KEY = 'brickbox-replay';
  const RECORD_KEY = 'brickbox-record';
  const RECORD_KEY_CODE = 'F9';
  const DOWNLOAD_NAME = 'brickbox-recording.script';
  // Session storage holds about five million characters a site.
  const MAX_HANDED_BYTES = 4 << 20;
  // Bytes turned into characters this many at a time (a call's arguments are bounded).
  const CHUNK_BYTES = 1 << 15;

  // What the page left under `key` for this load, taken out; null when nothing (or no session storage).
  function takeItem(win, key) {
    try {
      const text = win.sessionStorage.getItem(key);
      win.sessionStorage.removeItem(key);
      return text;
    } catch (e) {
      return null;
    }
  }

  // The recording handed over by the page before the reload, or null; it is handed once.
  function take(win) {
    const text = takeItem(win, HANDED_KEY);
    if (text === null) return null;
    const bytes = new Uint8Array(text.length);
    for (let at = 0; at < text.length; at += 1) bytes[at] = text.charCodeAt(at);
    return bytes;
  }

  // Hands `file` to the page's next load and reloads; one line through `notice` when it cannot.
  function hand(win, file, notice) {
    if (file.size > MAX_HANDED_BYTES) {
      notice(`replay: ${file.name} is longer than ${MAX_HANDED_BYTES} bytes, not played`);
      return Promise.resolve();
    }
    return file.arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      const parts = [];
      for (let at = 0; at < bytes.length; at += CHUNK_BYTES) parts.push(String.fromCharCode.apply(null, bytes.subarray(at, at + CHUNK_BYTES)));
      win.sessionStorage.setItem(HANDED_KEY, parts.join(''));
      win.location.reload();
    }).catch((e) => notice(`replay: ${file.name} not read (${e.message})`));
  }

  // The sheet's file picker, and a file dropped anywhere on the page.
  function attach(win, notice) {
    const doc = win.document;
    const picker = doc.getElementById('brickbox-replay-file');
    picker.addEventListener('change', () => {
      if (picker.files.length) hand(win, picker.files[0], notice);
    });
    const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');
    win.addEventListener('dragover', (e) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
    });
    win.addEventListener('drop', (e) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();  // not opened by the browser in place of the page
      if (e.dataTransfer.files.length) hand(win, e.dataTransfer.files[0], notice);
    });
  }

  // Whether the page reloaded to record this run.
  function recordAsked(win) {
    return takeItem(win, RECORD_KEY) !== null;
  }

  // The player's copy of the recording at `path` in the program's file system, which then lets it go.
  function download(win, Module, path) {
    const bytes = Module.FS.readFile(path);
    Module.FS.unlink(path);
    const url = win.URL.createObjectURL(new win.Blob([bytes], { type: 'text/plain' }));
    const link = win.document.createElement('a');
    link.href = url;
    link.download = DOWNLOAD_NAME;
    win.document.body.appendChild(link);
    link.click();
    link.remove();
    win.setTimeout(() => win.URL.revokeObjectURL(url), 0);
  }

  // The sheet's record control and its key: the first press reloads to record from the start, the next
  // ends the recording (`recording`: this run records into `path`) and downloads it.
  function attachRecorder(win, Module, recording, path, notice) {
    const doc = win.document;
    const control = doc.getElementById('brickbox-record');
    let active = recording;
    const show = () => { control.textContent = active ? 'Stop recording and download' : 'Record a session'; };
    show();
    if (active) notice(`record: recording this session; ${RECORD_KEY_CODE} or the menu ends it and downloads the file`);
    const toggle = () => {
      if (!active) {
        win.sessionStorage.setItem(RECORD_KEY, '1');
        win.location.reload();
        return;
      }
      active = false;
      show();
      if (!Module._brickbox_stop_recording()) notice('record: the recording could not be written whole');
      try {
        download(win, Module, path);
      } catch (e) {
        notice(`record: no recording to download (${e.message})`);
      }
    };
    // The key is the page's, not the game's: it is not recorded.
    win.addEventListener('keydown', (e) => {
      if (e.code !== RECORD_KEY_CODE) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggle();
    }, true);
    win.addEventListener('keyup', (e) => {
      if (e.code === RECORD_KEY_CODE) e.stopImmediatePropagation();
    }, true);
    control.addEventListener('click', () => {
      doc.getElementById('brickbox-sheet').close();
      toggle();
    });
  }

  root.BrickboxRecording = { take, attach, recordAsked, attachRecorder, MAX_HANDED_BYTES };
})(typeof window === 'object' ? window : globalThis);
