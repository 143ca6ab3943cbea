// A static file server on 127.0.0.1 for the served build, with gzip when the browser asks for
// it (as a web server would), counting the bytes it sends, in all and by file, and when it last
// answered. A file's .gz beside it is sent as it is, as a server does that sends precompressed
// files; with {precompressed: false}, every file is compressed as it is sent. Each answer has
// an ETag, to be asked for again each time (no-cache), and a browser that has the file gets a
// 304 without it, as from nginx or Apache; with {validators: false} it may keep nothing
// (no-store) and gets each file whole every time. `slow` (path to milliseconds) holds answers
// back, as a slow network does.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize} from 'node:path';
import {gzipSync} from 'node:zlib';
import {createHash} from 'node:crypto';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
};

export async function serve(root, {precompressed = true, validators = true} = {}) {
  const stats = {bytes: 0, requests: 0, files: {}, last: 0};
  const slow = {};
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      let body = await readFile(file);
      const headers = {'Content-Type': types[extname(file)] || 'application/octet-stream',
                       'Cache-Control': validators ? 'no-cache' : 'no-store'};
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = (precompressed && await readFile(file + '.gz').catch(() => null)) || gzipSync(body, {level: 9});
        headers['Content-Encoding'] = 'gzip';
      }
      if (slow[path]) await new Promise((r) => setTimeout(r, slow[path]));
      const tag = `"${createHash('sha1').update(body).digest('hex')}"`;
      if (validators) headers.ETag = tag;
      const unchanged = validators && request.headers['if-none-match'] === tag;
      stats.requests += 1;
      stats.last = performance.now();
      if (unchanged) {
        response.writeHead(304, headers).end();
        return;
      }
      stats.bytes += body.length;
      stats.files[path] = (stats.files[path] || 0) + body.length;
      response.writeHead(200, headers).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  // The browser keeps its connections open: they are cut, or closing would wait for them.
  const close = () => new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
  return {url, stats, slow, close};
}
