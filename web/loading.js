// What the page shows while the program downloads: its name and a progress bar at once, and where a
// download fails a clear message with a way to try again (nothing the player had is lost: the data
// folder stays in the browser).
(function (root) {
  'use strict';

  // Loads the program (src) for Module; the panel goes once the program runs.
  function load(win, Module, src) {
    const doc = win.document;
    const panel = doc.getElementById('brickbox-loading');
    const bar = panel.querySelector('progress');
    const failure = panel.querySelector('.failure');
    let loading = true;
    const fail = (what) => {
      if (!loading) return;
      loading = false;
      bar.hidden = true;
      failure.querySelector('.what').textContent = what;
      failure.hidden = false;
      win.console.error(`page: the download failed: ${what}`);
    };
    failure.querySelector('button').addEventListener('click', () => win.location.reload());
    // The program's own downloads report as "... (loaded/total)".
    Module.setStatus = (text) => {
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (!m || !loading) return;
      bar.max = Number(m[2]);
      bar.value = Number(m[1]);
    };
    const running = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = () => {
      loading = false;
      panel.hidden = true;
      if (running) running();
    };
    // A download that fails throws from its handler, or aborts the program while it starts.
    win.addEventListener('error', (e) => fail(e.message || 'a file of the game could not be read'));
    const aborted = Module.onAbort;
    Module.onAbort = (why) => {
      fail(String(why || 'the game could not start'));
      if (aborted) aborted(why);
    };
    const script = doc.createElement('script');
    script.src = src;
    script.onerror = () => fail(`${src} could not be downloaded`);
    doc.body.appendChild(script);
  }

  root.BrickboxLoading = { load };
})(typeof window === 'object' ? window : globalThis);
