// The page's menu, for what a phone has no key for: a control in the corner opens a sheet with the
// keys and touches, the game selector (the G key's setting), the whole screen (F11) and, where the
// browser offers it, installing the app. The game waits while the sheet is open, as when the window
// loses the focus.
(function (root) {
  'use strict';

  // Where a setting is read back: the data folder's settings file (its rows as the program writes them).
  const SETTINGS_PATH = '/data/settings.json';
  const SELECTOR_KEY = 'SELECTOR';

  // The selector's setting as stored; off when nothing is (yet) kept.
  function selectorOn(Module) {
    try {
      const rows = JSON.parse(Module.FS.readFile(SETTINGS_PATH, { encoding: 'utf8' })).settings || [];
      const row = rows.find((r) => r.key === SELECTOR_KEY);
      return Boolean(row && row.value);
    } catch (e) {
      return false;
    }
  }

  // A key the program reads as the keyboard's (its G toggles the selector, as on the desktop).
  function press(win, code, key) {
    for (const type of ['keydown', 'keyup']) win.dispatchEvent(new win.KeyboardEvent(type, { code, key, bubbles: true }));
  }

  function attach(win, Module) {
    const doc = win.document;
    const toggleFullscreen = () => {
      if (doc.fullscreenElement) {
        doc.exitFullscreen().catch(() => {});
        return;
      }
      doc.documentElement.requestFullscreen().then(() => {
        // An installed app asks for portrait; a phone holds it only in full screen, and a desktop never.
        const lock = win.screen.orientation && win.screen.orientation.lock;
        if (lock) win.screen.orientation.lock('portrait').catch(() => {});
      }).catch((e) => win.console.error(`page: no full screen: ${e}`));
    };
    const sheet = doc.getElementById('brickbox-sheet');
    win.addEventListener('keydown', (e) => {
      if (e.code !== 'F11' || e.repeat) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      toggleFullscreen();
    }, true);
    // While the sheet is open its keys are its own: none reaches the game.
    for (const type of ['keydown', 'keyup']) {
      win.addEventListener(type, (e) => {
        if (sheet.open && e.isTrusted) e.stopImmediatePropagation();
      }, true);
    }
    const fullscreen = doc.getElementById('brickbox-fullscreen');
    if (!doc.documentElement.requestFullscreen) fullscreen.hidden = true;
    fullscreen.addEventListener('click', () => {
      sheet.close();
      toggleFullscreen();
    });

    const selector = doc.getElementById('brickbox-selector');
    doc.getElementById('brickbox-menu').addEventListener('click', () => {
      selector.checked = selectorOn(Module);
      win.dispatchEvent(new win.FocusEvent('blur'));
      sheet.showModal();
    });
    sheet.addEventListener('close', () => {
      win.dispatchEvent(new win.FocusEvent('focus'));
      doc.getElementById('canvas').focus();
    });
    selector.addEventListener('change', () => {
      if (selector.checked !== selectorOn(Module)) press(win, 'KeyG', 'g');
    });

    // Offered by the browser once the app can be installed; asked at most once, as it allows.
    const install = doc.getElementById('brickbox-install');
    let offer = null;
    win.addEventListener('beforeinstallprompt', (e) => {
      e.preventDefault();
      offer = e;
      install.hidden = false;
    });
    win.addEventListener('appinstalled', () => {
      offer = null;
      install.hidden = true;
    });
    install.addEventListener('click', () => {
      if (!offer) return;
      const asked = offer;
      offer = null;
      install.hidden = true;
      sheet.close();
      Promise.resolve(asked.prompt()).then(() => asked.userChoice)
        .then((choice) => win.console.log(`page: install ${choice ? choice.outcome : 'asked'}`))
        .catch((e) => win.console.error(`page: install not offered: ${e}`));
    });
  }

  root.BrickboxSheet = { attach };
})(typeof window === 'object' ? window : globalThis);
