// The service worker: the whole site of one build in one cache, so the game starts and plays with no
// network after a first visit. A new build is a new worker (its build id differs) that fills a cache of
// its own and takes over only once no page of the old build is open, so two builds' files never mix.
const BUILD = '@BRICKBOX_BUILD_ID@';
const CACHE = `brickbox-${BUILD}`;
const FILES = ['index.html', 'host.js', 'store.js', 'loading.js', 'sheet.js', 'recording.js', 'page.js', 'brickbox.js', 'brickbox.wasm',
  'brickbox.data', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith('brickbox-') && n !== CACHE).map((n) => caches.delete(n)))));
});

// This build's files from its cache (the page's address carries options: they do not name another file);
// anything else, such as the configuration service, from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
