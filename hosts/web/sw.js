// Keeps the served build for use with no network, and only whole files of this build: an
// answer from the server is kept, and handed on as this build's, only when its size and
// SHA-256 digest are those in the build's own list (files, written in by served_build.py), so
// an error page, a file cut short or a file of another build never replaces a kept copy.
//
// A kept file answers at once; one not kept yet comes from the server. At a first visit the
// page waits for this worker, so what it fetches is kept as it comes; index.html, which came
// before, is asked for again once the page has started (the browser's own copy of it answers,
// where the server lets it keep one). The app's manifest and icon, the teachers' checker and
// the reading font are kept when first asked for. A new build on the server is a new worker, which fetches its
// files whole (those a start needs, and the others the kept build holds) before it takes over
// and removes the old copies: until then the kept build runs. If a file is not whole the new
// build is not taken, and the browser tries again at a later start, with what was whole kept.
const version = 'quillby-@QUILLBY_BUILD@';
const files = '@QUILLBY_FILES@'; // name: [size, the first 32 hex digits of its SHA-256, 1 when a start needs it]
const types = {html: 'text/html; charset=utf-8', js: 'text/javascript', wasm: 'application/wasm',
  webmanifest: 'application/manifest+json', svg: 'image/svg+xml', json: 'application/json',
  bin: 'application/octet-stream'};

const ourCopies = (key) => key.startsWith('quillby-');

// The build's file at an address (the folder itself is index.html; the page's query,
// ?practice=5 and the like, is not part of the name), or null.
function fileOf(address) {
  const url = new URL(address);
  const scope = self.registration.scope;
  const path = url.origin + url.pathname;
  if (!path.startsWith(scope)) return null;
  const name = path.slice(scope.length) || 'index.html';
  return Object.hasOwn(files, name) ? name : null;
}

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

// The file from the server (at `url`, which the page may name), as {whole, response}: whole
// when it is this build's file byte for byte. The browser's own copy is asked for first (the
// server says whether it is still good); one that is not the file is passed by.
async function fromServer(name, url = new URL(name, self.registration.scope)) {
  let got;
  for (const cache of ['default', 'reload']) {
    const response = await fetch(url, {cache});
    const bytes = await response.arrayBuffer();
    const [size, digest] = files[name];
    const whole = response.ok && bytes.byteLength === size &&
        hex(await crypto.subtle.digest('SHA-256', bytes)).startsWith(digest);
    // The answer anew: a kept one of the file's own type, or the server's as it came.
    const type = whole ? types[name.split('.').pop()] : response.headers.get('Content-Type');
    got = {whole, response: new Response(bytes, {status: response.status, statusText: response.statusText,
                                                 headers: type ? {'Content-Type': type} : {}})};
    if (whole || !response.ok) break;
  }
  return got;
}

// A kept file, or the server's answer, kept when whole. What is not whole goes to the page as
// the server sent it, and the page, which knows its own build, says what is wrong. Only this
// build's copy takes a file, while it is there: a newer build may have removed it.
async function respond(name) {
  const kept = await caches.match(name, {cacheName: version});
  if (kept) return kept;
  const got = await fromServer(name);
  if (got.whole && await caches.has(version)) {
    try {
      await (await caches.open(version)).put(name, got.response.clone());
    } catch (e) {
      // no room: the file is handed on all the same, and fetched again next time
    }
  }
  return got.response;
}

// Fetches and keeps each of `names` not kept yet; false when one is not whole. `page` is the
// address the page came from, which the browser may have a copy of.
async function keepAll(names, page) {
  const cache = await caches.open(version);
  for (const name of names) {
    if (await cache.match(name)) continue;
    const got = await fromServer(name, name === 'index.html' && page ? page : undefined);
    if (!got.whole) return false;
    await cache.put(name, got.response);
  }
  return true;
}

const startFiles = Object.keys(files).filter((name) => files[name][2]);

// The files an earlier build kept, which this one keeps too.
async function keptBefore() {
  const names = new Set();
  for (const key of (await caches.keys()).filter((k) => ourCopies(k) && k !== version)) {
    for (const request of await (await caches.open(key)).keys())
      names.add(new URL(request.url).pathname.split('/').pop());
  }
  return [...names];
}

// A first visit keeps what the page fetches; an update takes over only with its files whole.
self.addEventListener('install', (e) => {
  e.waitUntil((async () => {
    const before = await keptBefore();
    const wanted = [...new Set([...startFiles, ...before])].filter((name) => Object.hasOwn(files, name));
    if (before.length && !(await keepAll(wanted))) throw new Error(`the server's files are not all of ${version}`);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => ourCopies(k) && k !== version).map((k) => caches.delete(k))))
      .then(() => caches.open(version))
      .then(() => self.clients.claim()));
});

// The page has started: what a start needs is kept (at a first visit, index.html, from the
// address the page names if it is the page's).
self.addEventListener('message', (e) => {
  if (!e.data || typeof e.data.keep !== 'string') return;
  let page;
  try {
    page = fileOf(e.data.keep) === 'index.html' ? e.data.keep : undefined;
  } catch (error) {
    page = undefined; // not an address
  }
  e.waitUntil(keepAll(startFiles, page));
});

self.addEventListener('fetch', (e) => {
  const name = e.request.method === 'GET' ? fileOf(e.request.url) : null;
  if (name) e.respondWith(respond(name).catch(() => Response.error()));
});
