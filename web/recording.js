// Recordings given as a file: picked in the menu sheet or dropped on the page. The page then reloads and
// plays the file as it plays one from an address; the file crosses the reload in the tab's session
// storage, one character a byte, and is taken out of it as the page starts, so a later reload is the game.
(function (root) {
  'use strict';

  const HANDED_KEY = 'brickbox-replay';
  // Session storage holds about five million characters a site.
  const MAX_HANDED_BYTES = 4 << 20;
  // Bytes turned into characters this many at a time (a call's arguments are bounded).
  const CHUNK_BYTES = 1 << 15;

  // The recording handed over by the page before the reload, or null; it is handed once.
  function take(win) {
    let text = null;
    try {
      text = win.sessionStorage.getItem(HANDED_KEY);
      win.sessionStorage.removeItem(HANDED_KEY);
    } catch (e) {
      return null;  // no session storage (a sandboxed frame): nothing was handed
    }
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

  root.BrickboxRecording = { take, attach, MAX_HANDED_BYTES };
})(typeof window === 'object' ? window : globalThis);
