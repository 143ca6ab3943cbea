// Keeps the served build for use with no network: every file is kept at the first visit. Each
// request goes to the server first, so that a start with the server in reach runs the build the
// server has now, and what comes back is kept; with no server, or none that answers within a
// few seconds, the kept copy answers. A new build (another version below) takes over at once
// and removes the copies of the old one.
const version = 'quillby-@VERSION@';
const files = ['./', 'index.html', 'quillby.js', 'quillby.wasm', 'quillby-check.js',
  'quillby-check.wasm', 'manifest.webmanifest', 'quillby.svg'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(version).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('quillby-') && k !== version).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

const serverWait = 4000; // ms: a school server that is there answers well within this

// The kept files are looked up without the page's query (?practice=5 and the like).
function keptName(request) {
  const url = new URL(request.url);
  url.search = '';
  return url.href;
}

function fromServer(request) {
  const stop = new AbortController();
  const timer = setTimeout(() => stop.abort(), serverWait);
  return fetch(request, {signal: stop.signal, cache: 'no-cache'}).then((response) => {
    clearTimeout(timer);
    if (!response.ok) throw new Error('status ' + response.status);
    const copy = response.clone();
    // Only into a copy that is still this build's: a newer build may have removed it.
    caches.has(version).then((has) => has && caches.open(version).then((cache) => cache.put(keptName(request), copy)));
    return response;
  }, (e) => {
    clearTimeout(timer);
    throw e;
  });
}

function fromKept(request) {
  return caches.open(version)
      .then((cache) => cache.match(keptName(request)))
      .then((kept) => kept || Response.error());
}

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET' || new URL(e.request.url).origin !== location.origin) return;
  e.respondWith(fromServer(e.request).catch(() => fromKept(e.request)));
});
