// Keeps the teacher's desk for use with no network: teacher.html, its script and its
// WebAssembly, and what the desk fetches besides (the pupil's files it packs for a learning
// platform). Each request goes to the server first, for a few seconds at most, and what comes
// back is kept; with no server the kept copy answers. Served as desk-sw.js, for the scope of
// teacher.html alone: the pupil's page has a worker of its own (sw.js), whose list of the
// build's files leaves the desk out so that a pupil's first visit does not fetch it.
const kept = 'desk-of-quillby'; // the pupil's worker takes every store named quillby-... for its own
const serverWait = 4000; // ms: a school server that is there answers well within this

// A kept copy is looked up without the page's query.
const keyOf = (request) => {
  const url = new URL(request.url);
  url.search = '';
  return url.href;
};

async function fromServer(request) {
  const stop = new AbortController();
  const timer = setTimeout(() => stop.abort(), serverWait);
  try {
    const response = await fetch(request, {signal: stop.signal, cache: 'no-cache'});
    if (!response.ok) throw new Error('status ' + response.status);
    const copy = response.clone();
    caches.open(kept).then((cache) => cache.put(keyOf(request), copy)).catch(() => {}); // no room: fetched again next time
    return response;
  } finally {
    clearTimeout(timer);
  }
}

self.addEventListener('install', (e) => e.waitUntil(self.skipWaiting()));
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET' || new URL(e.request.url).origin !== location.origin) return;
  e.respondWith(fromServer(e.request).catch(async () =>
    (await (await caches.open(kept)).match(keyOf(e.request))) || Response.error()));
});
