// Keeps the game's files so that after the first visit it starts without a network. The cache
// is named by the build's files (the build writes the stamp), so a new build installs beside
// the old one and replaces it whole: never a new script with an old wasm.
const CACHE = 'looptrap-@LOOPTRAP_WEB_STAMP@';
const FILES = ['./', 'index.html', 'index.js', 'index.wasm', 'index.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  // The page's address may carry a command line (?args=...): it is still the one page.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
