// A learning record store for the tests: Learning Locker's xAPI statements service with its
// models in memory and its files in a scratch folder, on 127.0.0.1 at a free port. Every basic
// login is let in (its test auth), so a test may send any key.
//
// As a module: const store = await startRecordStore({dir}); ... store.endpoint ... await store.stop();
// As a program: node lrs.mjs [--port N]   prints "endpoint http://127.0.0.1:N/xAPI/" on a line of
// its own once the store answers, and runs until its standard input closes or it is signalled.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function answers(endpoint) {
  try {
    const res = await fetch(`${endpoint}about`, { headers: { 'X-Experience-API-Version': '1.0.3' } });
    return res.ok;
  } catch {
    return false;
  }
}

// modules: the folder whose node_modules holds xapi-statements (where scripts install it).
export async function startRecordStore({ modules = here, port } = {}) {
  const scratch = mkdtempSync(join(tmpdir(), 'quillby-lrs-'));
  port ??= await freePort();
  const service = join(modules, 'node_modules', 'xapi-statements', 'dist', 'index.js');
  const child = spawn(process.execPath, [service], {
    cwd: scratch,
    stdio: ['ignore', 'ignore', 'pipe'],
    env: {
      ...process.env,
      AUTH_REPO: 'test',
      EVENTS_REPO: 'test',
      MODELS_REPO: 'memory',
      STORAGE_REPO: 'local',
      EXPRESS_PORT: String(port),
      FS_LOCAL_STORAGE_DIR: join(scratch, 'storage'),
      EXPRESS_MORGAN_DIRECTORY: join(scratch, 'access'),
      WINSTON_CONSOLE_LEVEL: 'error',
      SERVICE_AWAIT_UPDATES: 'true',
    },
  });
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  const endpoint = `http://127.0.0.1:${port}/xAPI/`;
  const stop = async () => {
    if (child.exitCode === null) {
      child.kill('SIGTERM');
      await new Promise((resolve) => child.once('exit', resolve));
    }
    rmSync(scratch, { recursive: true, force: true });
  };
  for (let i = 0; i < 200; ++i) {
    if (child.exitCode !== null) break;
    if (await answers(endpoint)) return { endpoint, port, stop };
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await stop();
  throw new Error(`the record store did not start: ${errors.trim() || 'no answer in 10 s'}`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const at = process.argv.indexOf('--port');
  const store = await startRecordStore({ port: at > 0 ? Number(process.argv[at + 1]) : undefined });
  const end = async () => { await store.stop(); process.exit(0); };
  process.on('SIGTERM', end);
  process.on('SIGINT', end);
  process.stdin.on('end', end);
  process.stdin.resume();
  process.stdout.write(`endpoint ${store.endpoint}\n`);
}
