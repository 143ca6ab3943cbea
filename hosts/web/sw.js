// Keeps the served build for use with no network: every file is kept at the first visit, and
// each request is answered from what is kept. A new build (another version below) is kept
// beside the old one when the browser finds it, takes over at once and removes the old one,
// so that the next start runs it.
const version = 'quillby-@VERSION@';
const files = ['./', 'index.html', 'quillby.js', 'quillby.wasm', 'quillby.data', 'manifest.webmanifest', 'quillby.svg'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(version).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('quillby-') && k !== version).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(version)
      .then((cache) => cache.match(e.request, {ignoreSearch: true}))
      .then((kept) => kept || fetch(e.request)));
});
