// HTTPS before the record store, for the tests and the benchmark: a throwaway authority and a
// certificate from it for 127.0.0.1, made by openssl in a scratch folder, and a front that
// hands every request on to the store over plain HTTP, keeping what was posted.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { join } from 'node:path';

// { ca: the authority's file, key, cert: the server's, as node's https takes them }
export function makeCertificates(dir) {
  const at = (name) => join(dir, name);
  const openssl = (...args) => execFileSync('openssl', args, { stdio: 'pipe' });
  openssl('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=Quillby test authority',
    '-keyout', at('ca.key'), '-out', at('ca.pem'));
  openssl('req', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1', '-keyout', at('server.key'),
    '-out', at('server.csr'));
  writeFileSync(at('san.txt'), 'subjectAltName=IP:127.0.0.1\n');
  openssl('x509', '-req', '-in', at('server.csr'), '-CA', at('ca.pem'), '-CAkey', at('ca.key'),
    '-CAcreateserial', '-days', '1', '-extfile', at('san.txt'), '-out', at('server.pem'));
  return { ca: at('ca.pem'), key: readFileSync(at('server.key')), cert: readFileSync(at('server.pem')) };
}

export function listen(server) {
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server.address().port)));
}

// { server, port, posted: the bodies posted, parsed }
export async function startTlsFront(tls, storePort) {
  const posted = [];
  const server = createHttpsServer(tls, (req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks);
      if (req.method === 'POST') posted.push(JSON.parse(body.toString('utf8')));
      const inner = httpRequest({ host: '127.0.0.1', port: storePort, method: req.method, path: req.url,
        headers: { ...req.headers, host: `127.0.0.1:${storePort}` } }, (answer) => {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
      });
      inner.end(body);
    });
  });
  const port = await listen(server);
  return { server, port, posted };
}
