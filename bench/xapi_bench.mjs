// Sending a class's rows to a learning record store: N rows (30 pupils through the lessons)
// sent by `quillby --report F --xapi URL` to Learning Locker's xAPI service in memory behind a
// TLS front on 127.0.0.1, then the same file again (every row skipped as sent before). Prints
// the wall time and the rows a second of each.
//
//   node bench/xapi_bench.mjs QUILLBY_BINARY NODE_MODULES_DIR [ROWS]
// (the store's packages are in build/lrs once the test xapi_record_store has run)
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const [binary, modules] = process.argv.slice(2, 4).map((p) => resolve(p));
const rows = Number(process.argv[4] ?? 10000);
const here = dirname(fileURLToPath(import.meta.url));
const { startRecordStore } = await import(join(here, '..', 'tests', 'lrs', 'lrs.mjs'));
const { makeCertificates, startTlsFront } = await import(join(here, '..', 'tests', 'lrs', 'tls_front.mjs'));
const scratch = mkdtempSync(join(tmpdir(), 'quillby-xapi-bench-'));

const lines = ['time,pupil,activity,number,title,paragraph,try,score,right,wrong,missed,by_rule'];
for (let i = 0; i < rows; ++i) {
  const minute = String(i % 60).padStart(2, '0');
  const hour = String(8 + Math.floor(i / 60) % 10).padStart(2, '0');
  const day = String(1 + Math.floor(i / 600) % 28).padStart(2, '0');
  lines.push(`2026-03-${day}T${hour}:${minute}:00+01:00,"Pupil ${i % 30}",Practice,${1 + (i % 20)},` +
    `"The names of people",${1 + (i % 3)} of 3,${1 + Math.floor(i / 60)},${i % 101},3,1,1,missed day=2`);
}
const file = join(scratch, 'class.csv');
writeFileSync(file, lines.join('\n') + '\n');

const tls = makeCertificates(scratch);
const store = await startRecordStore({ modules });
const front = await startTlsFront(tls, store.port);
const url = `https://127.0.0.1:${front.port}/xAPI/`;
try {
  for (const label of ['first send', 'second send (all sent before)']) {
    const started = process.hrtime.bigint();
    // Spawned, not run to its end at once: the front and the store answer meanwhile.
    const run = await new Promise((done) => {
      const child = spawn(binary, ['--report', file, '--xapi', url, '--xapi-ca', tls.ca],
        { env: { ...process.env, QUILLBY_XAPI_KEY: 'bench:bench', XDG_STATE_HOME: join(scratch, 'state') } });
      let out = '';
      child.stdout.on('data', (c) => { out += c; });
      child.stderr.on('data', (c) => { out += c; });
      child.on('exit', (status) => done({ status, out }));
    });
    const seconds = Number(process.hrtime.bigint() - started) / 1e9;
    console.log(`${label}: ${rows} rows in ${seconds.toFixed(2)} s, ${Math.round(rows / seconds)} rows/s` +
      ` (status ${run.status}: ${run.out.trim()})`);
  }
} finally {
  front.server.close();
  await store.stop();
  rmSync(scratch, { recursive: true, force: true });
}
