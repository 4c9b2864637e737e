// The host on the web: every call the game makes of the phone's activity, with the same names and
// arguments, given its browser meaning. Each call is logged as "host: method(arguments)", as the
// desktop host does. Advertising, analytics, push and game-service calls have no browser meaning here
// and are only logged.
(function (root) {
  'use strict';

  const STORE_PAGE = 'https://play.google.com/store/apps/details?id=';
  const DEVICE_ID_KEY = 'brickbox.device-id';

  // options: developerPage and socialHome, the pages moreApp and goGooglePlus open (without them those
  // calls are only logged); win: the window (a stand-in in tests).
  function createHost(options, win) {
    const opts = options || {};
    const w = win || root;
    const log = (method, ...args) => {
      w.console.log(`host: ${method}(${args.map(String).join(', ')})`);
    };

    // A new tab, without a handle back to this page. With noopener the browser answers null whether it
    // opened the tab or blocked it, so the log says only what was asked.
    const open = (url) => {
      w.open(url, '_blank', 'noopener');
      w.console.log(`host: asked the browser for a new tab: ${url}`);
    };
    const logged = (method) => (...args) => {
      log(method, ...args);
    };

    // A random (version 4) UUID. crypto.randomUUID would do, but only on https or this machine's own
    // address, not on a phone that opens the page from a computer on its network.
    const randomId = () => {
      const b = w.crypto.getRandomValues(new Uint8Array(16));
      b[6] = (b[6] & 0x0f) | 0x40;
      b[8] = (b[8] & 0x3f) | 0x80;
      const h = Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('');
      return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
    };

    // Kept in the page's storage so the device reads the same on every visit; empty when it cannot be kept.
    const deviceId = () => {
      try {
        let id = w.localStorage.getItem(DEVICE_ID_KEY);
        if (!id) {
          id = randomId();
          w.localStorage.setItem(DEVICE_ID_KEY, id);
        }
        return id;
      } catch (e) {
        w.console.error(`host error: cannot keep the device id: ${e}`);
        return '';
      }
    };

    return {
      // A page has no package: the game then takes its built-in id.
      getPackage() {
        log('getPackage');
        return '';
      },
      getEmeiDevice() {
        log('getEmeiDevice');
        return deviceId();
      },
      initTracker: logged('initTracker'),
      initOneSignal: logged('initOneSignal'),
      initAds: logged('initAds'),
      showFullScreen: logged('showFullScreen'),
      // A browser cannot see which apps a phone has.
      checkAppInstalled(packageName) {
        log('checkAppInstalled', packageName);
        return false;
      },
      getOtherApp(packageName) {
        log('getOtherApp', packageName);
        if (packageName) open(STORE_PAGE + encodeURIComponent(packageName));
      },
      sendLog: logged('sendLog'),
      // Only an address the configuration gives whole: the service an id once named is gone.
      openGooglePlus(id) {
        log('openGooglePlus', id);
        if (/^https:\/\/[^\s]+$/.test(String(id))) open(String(id));
        else w.console.log('host: no social page address given; nothing opened');
      },
      isSignedIn() {
        log('isSignedIn');
        return false;
      },
      gameServicesSignIn: logged('gameServicesSignIn'),
      gameServicesSignOut: logged('gameServicesSignOut'),
      submitScore: logged('submitScore'),
      unlockAchievement: logged('unlockAchievement'),
      incrementAchievement: logged('incrementAchievement'),
      showAchievements: logged('showAchievements'),
      showLeaderboards: logged('showLeaderboards'),
      showLeaderboard: logged('showLeaderboard'),
      showAd: logged('showAd'),
      hideAd: logged('hideAd'),
      rateApp: logged('rateApp'),
      moreApp() {
        log('moreApp');
        if (opts.developerPage) open(opts.developerPage);
      },
      goGooglePlus() {
        log('goGooglePlus');
        if (opts.socialHome) open(opts.socialHome);
      },
    };
  }

  root.BrickboxHost = { create: createHost };
  if (typeof module === 'object' && module.exports) module.exports = { createHost };
})(typeof window === 'object' ? window : globalThis);
