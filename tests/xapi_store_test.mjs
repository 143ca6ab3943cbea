// The record store sender against a real learning record store: Learning Locker's xAPI
// statements service (tests/lrs/lrs.mjs) behind a TLS front with a certificate made here by
// openssl, trusted through --xapi-ca. The rows must be accepted and read back whole, sent once
// however often the file is sent, and every way a store can fail must be said, with the rows
// that did not go, without a hang.
//
//   node tests/xapi_store_test.mjs QUILLBY_BINARY NODE_MODULES_DIR
import { spawn } from 'node:child_process';
import { appendFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer as createHttpsServer, request as httpsRequest } from 'node:https';
import { createServer as createNetServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';

const [binary, modules] = process.argv.slice(2).map((p) => resolve(p));
const here = dirname(fileURLToPath(import.meta.url));
const { startRecordStore } = await import(join(here, 'lrs', 'lrs.mjs'));
const { makeCertificates, listen, startTlsFront } = await import(join(here, 'lrs', 'tls_front.mjs'));
const scratch = mkdtempSync(join(tmpdir(), 'quillby-xapi-'));
const key = 'quillby-key:quillby-secret';

// Runs the program; resolves with its status and output, or fails the test after `limit` ms.
function quillby(args, { env = {}, limit = 20000 } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(binary, args, { env: { ...process.env, QUILLBY_XAPI_KEY: key,
      XDG_STATE_HOME: join(scratch, 'state'), ...env } });
    let out = '', err = '';
    child.stdout.on('data', (c) => { out += c; });
    child.stderr.on('data', (c) => { err += c; });
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error(`hung: ${args.join(' ')}`)); }, limit);
    child.on('exit', (status) => { clearTimeout(timer); resolve({ status, out, err }); });
  });
}

async function getJson(port, path, ca) {
  const res = await new Promise((resolve, reject) => {
    const req = httpsRequest({ host: '127.0.0.1', port, path, ca: readFileSync(ca), method: 'GET',
      headers: { 'X-Experience-API-Version': '1.0.3', Authorization: `Basic ${Buffer.from(key).toString('base64')}` } },
    resolve);
    req.on('error', reject);
    req.end();
  });
  const chunks = [];
  for await (const c of res) chunks.push(c);
  assert.equal(res.statusCode, 200, `GET ${path}`);
  return JSON.parse(Buffer.concat(chunks).toString('utf8'));
}

const header = 'time,pupil,activity,number,title,paragraph,try,score,right,wrong,missed,by_rule';
const rows = [
  '2026-03-09T09:05:00+01:00,"Ann B",Learn,4,"Days of the week",,,,3,0,0,',
  '2026-03-09T09:10:00+01:00,"Ann B",Practice,4,"Days of the week",1 of 3,1,50,2,1,1,missed day=2 made season=1',
  '2026-03-09T09:12:00+01:00,"Ann B",Practice,4,"Days of the week",1 of 3,2,100,3,0,0,',
  '2026-03-10T10:00:00-05:00,"Zoë ""the"" O\'Neil",Apply,2,"A Rainy Saturday",,1,80,8,1,1,missed sentence-start=1',
  '2026-03-10T10:05:00-05:00,"Zoë ""the"" O\'Neil",Corrections,2,"A Rainy Saturday",,,,2,0,0,',
];
const results = join(scratch, 'class.csv');
writeFileSync(results, [header, ...rows].join('\n') + '\n');

// The fields a statement was sent with, as the store gives them back (it adds its own).
function sentPart(statement) {
  const { id, actor, verb, object, result, context, timestamp } = statement;
  return { id, actor, verb, object, result, context, timestamp: new Date(timestamp).toISOString() };
}

const tls = makeCertificates(scratch);
const store = await startRecordStore({ modules });
let failures = 0;
async function check(label, body) {
  try {
    await body();
    console.log(`ok: ${label}`);
  } catch (e) {
    failures += 1;
    console.log(`FAIL: ${label}\n  ${e.stack || e}`);
  }
}

try {
  const lrs = await startTlsFront(tls, store.port);
  const url = `https://127.0.0.1:${lrs.port}/xAPI/`;
  const send = (more = [], opts) => quillby(['--report', results, '--xapi', url, '--xapi-ca', tls.ca, ...more], opts);

  await check('every row goes, and is read back whole', async () => {
    const r = await send();
    assert.equal(r.status, 0, r.err);
    assert.equal(r.out, `Sent 5 rows as statements to ${url}\n`);
    const sent = lrs.posted.flat();
    assert.equal(sent.length, 5);
    for (const statement of sent) {
      const back = await getJson(lrs.port, `/xAPI/statements?statementId=${statement.id}`, tls.ca);
      assert.deepEqual(sentPart(back), sentPart(statement));
    }
    const [learn, half, perfect, apply, corrected] = sent;
    assert.deepEqual(learn.actor, { objectType: 'Agent', name: 'Ann B',
      account: { homePage: `https://127.0.0.1:${lrs.port}/`, name: 'Ann B' } });
    assert.equal(learn.verb.id, 'http://adlnet.gov/expapi/verbs/completed');
    assert.equal(learn.object.id, `https://127.0.0.1:${lrs.port}/quillby/lessons/4/learn`);
    assert.equal(learn.result.success, undefined);
    assert.equal(half.verb.id, 'http://adlnet.gov/expapi/verbs/scored');
    assert.equal(half.object.id, `https://127.0.0.1:${lrs.port}/quillby/lessons/4/practice/1`);
    assert.deepEqual(half.result.score, { scaled: 0.5, raw: 50, min: 0, max: 100 });
    assert.equal(half.result.success, false);
    assert.deepEqual(half.result.extensions[`https://127.0.0.1:${lrs.port}/quillby/xapi/rules-missed`], { day: 2 });
    assert.deepEqual(half.result.extensions[`https://127.0.0.1:${lrs.port}/quillby/xapi/small-letters-made-capital`], { season: 1 });
    assert.equal(perfect.result.success, true);
    assert.equal(perfect.result.completion, true);
    assert.equal(perfect.context.extensions[`https://127.0.0.1:${lrs.port}/quillby/xapi/try`], 2);
    assert.equal(new Date(half.timestamp).toISOString(), '2026-03-09T08:10:00.000Z');
    assert.equal(apply.actor.name, 'Zoë "the" O\'Neil');
    assert.equal(apply.object.id, `https://127.0.0.1:${lrs.port}/quillby/articles/2/apply`);
    assert.equal(corrected.context.contextActivities.parent[0].id, apply.object.id);
    assert.equal(new Set(sent.map((s) => s.id)).size, 5);
  });

  await check('a second send skips the rows sent', async () => {
    const before = lrs.posted.length;
    const r = await send();
    assert.equal(r.status, 0, r.err);
    assert.equal(r.out, `Sent 0 rows as statements to ${url}; 5 sent before\n`);
    assert.equal(lrs.posted.length, before);
  });

  await check('with the list of rows sent lost, the store keeps each row once', async () => {
    rmSync(join(scratch, 'state'), { recursive: true, force: true });
    const r = await send();
    assert.equal(r.status, 0, r.err);
    const all = await getJson(lrs.port, '/xAPI/statements?limit=100', tls.ca);
    assert.equal(all.statements.length, 5);
  });

  await check('a row added later goes alone', async () => {
    appendFileSync(results, '2026-03-11T09:00:00+01:00,"Ann B",Practice,4,"Days of the week",2 of 3,1,90,3,0,1,missed day=1\n');
    const r = await send();
    assert.equal(r.status, 0, r.err);
    assert.equal(r.out, `Sent 1 row as statements to ${url}; 5 sent before\n`);
    const all = await getJson(lrs.port, '/xAPI/statements?limit=100', tls.ca);
    assert.equal(all.statements.length, 6);
  });
  lrs.server.close();

  // Stores that fail, each its own way: each run says what happened and which rows did not go.
  const broken = [
    { label: 'a store that is down', port: async () => { const s = createNetServer(); const p = await listen(s); s.close(); return p; },
      said: 'did not answer: Couldn\'t connect to server' },
    { label: 'a store that never answers', answer: () => {}, said: 'did not answer: no whole answer within 2 s' },
    { label: 'a refused key', answer: (res) => { res.writeHead(401); res.end('{"message":"Unauthorised"}'); },
      said: 'refused the key (401 Unauthorized): Unauthorised' },
    { label: 'a forbidden store', answer: (res) => { res.writeHead(403); res.end(); }, said: 'refused the key (403 Forbidden)' },
    { label: 'statements refused with a message', answer: (res) => { res.writeHead(400, { 'Content-Type': 'application/json' });
      res.end('{"message":"Problem in actor: \\u001b[31m no IFI"}'); }, said: 'refused the statements (400 Bad Request): Problem in actor: ?[31m no IFI' },
    { label: 'a conflict', answer: (res) => { res.writeHead(409); res.end(); }, said: 'holds statements of the same ids with other content (409 Conflict)' },
    { label: 'an answer of garbage', answer: (res) => { res.writeHead(200, { 'Content-Type': 'text/html' }); res.end('<html>Welcome</html>'); },
      said: 'answered with something other than the statements\' ids' },
    { label: 'an answer of 10 MB', answer: (res) => { res.writeHead(200); const mb = Buffer.alloc(1 << 20, 0x5b); let n = 0;
      const more = () => { while (n < 10) { n += 1; if (!res.write(mb)) { res.once('drain', more); return; } } res.end(); }; more(); },
      said: 'did not answer: its answer was longer than 1024 KiB, and was not read further' },
  ];
  for (const b of broken) {
    await check(b.label, async () => {
      let server;
      let port;
      if (b.answer) {
        server = createHttpsServer(tls, (req, res) => { req.resume(); req.on('end', () => b.answer(res)); });
        port = await listen(server);
      } else {
        port = await b.port();
      }
      rmSync(join(scratch, 'state'), { recursive: true, force: true });
      const started = Date.now();
      const r = await quillby(['--report', results, '--xapi', `https://127.0.0.1:${port}/xAPI/`, '--xapi-ca', tls.ca,
        '--xapi-timeout', '2']);
      if (server) { server.closeAllConnections(); server.close(); }
      assert.equal(r.status, 1, r.err);
      assert.ok(r.err.includes(b.said), r.err);
      assert.ok(r.err.endsWith(`quillby: 6 rows did not go: ${results} lines 2-7\n`), r.err);
      assert.equal(r.out, `Sent 0 rows as statements to https://127.0.0.1:${port}/xAPI/\n`);
      assert.ok(Date.now() - started < 15000, 'it took too long');
    });
  }

  await check('a certificate nobody vouched for is not trusted', async () => {
    const server = createHttpsServer(tls, (req, res) => { res.writeHead(200); res.end('[]'); });
    const port = await listen(server);
    const r = await quillby(['--report', results, '--xapi', `https://127.0.0.1:${port}/xAPI/`, '--xapi-timeout', '2']);
    server.close();
    assert.equal(r.status, 1, r.err);
    assert.match(r.err, /did not answer: (SSL peer certificate|Peer certificate|SSL certificate problem)/);
  });

  await check('the address and the key are checked before anything is sent', async () => {
    const cases = [
      [['--xapi', 'http://127.0.0.1:1/xAPI/'], {}, 'must begin with https://'],
      [['--xapi', 'https://key:secret@127.0.0.1:1/xAPI/'], {}, 'key may not be in its address'],
      [['--xapi', 'https://127.0.0.1:1/xAPI/'], { QUILLBY_XAPI_KEY: 'no-colon' }, 'must be KEY:SECRET'],
      [['--xapi', 'https://127.0.0.1:1/xAPI/', '--xapi-key-file', join(scratch, 'none')], {}, 'cannot read the record store\'s key'],
    ];
    for (const [args, env, said] of cases) {
      const r = await quillby(['--report', results, ...args], { env });
      assert.equal(r.status, 2, `${args.join(' ')}: ${r.err}`);
      assert.ok(r.err.includes(said), r.err);
      assert.equal(r.out, '');
    }
  });
} finally {
  await store.stop();
  rmSync(scratch, { recursive: true, force: true });
}
console.log(failures ? `${failures} checks failed` : 'every check passed');
process.exit(failures ? 1 : 0);
