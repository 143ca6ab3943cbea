// Figures of the web build in headless chromium: load to first frame and to the menu waiting
// for a key, the bytes a first visit with nothing cached takes in all (the page's files and
// what its service worker fetches to keep) and those of the repeat visit after it, the wasm
// memory, the CPU of the page's processes while it waits at the menu, and the time from a key
// to the changed canvas.
//
// Usage: node bench/web_bench.mjs BUILD_WEB [IDLE_SECONDS]   (bench/web_bench.sh runs it)
import {readFileSync, readdirSync, statSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';
import {launch, run, waitForInput} from '../hosts/web/test/browser.mjs';
import {serve} from '../hosts/web/test/serve.mjs';

const build = resolve(process.argv[2] || 'build-web');
const idleSeconds = Number(process.argv[3] || 10);
const loads = 5, keys = 40;
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const kb = (n) => (n / 1024).toFixed(1) + ' KiB';

// CPU seconds (user + system) of chromium's processes of one type, from /proc.
function cpuSeconds(browserPid, type) {
  const ticks = 100; // USER_HZ on Linux
  let total = 0;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(fields[1]);
      const ours = Number(entry) === browserPid || ppid === browserPid || cmdline.includes('--user-data-dir=' + build);
      if (!ours || !cmdline.includes('chromium')) continue;
      const kind = (/--type=([a-z-]+)/.exec(cmdline) || [null, 'browser'])[1];
      if (type === 'all' || kind === type) total += (Number(fields[11]) + Number(fields[12])) / ticks;
    } catch {
      // the process ended
    }
  }
  return total;
}

// A visit: a new page of `context` until the menu waits for a key, then until the server has
// had nothing to send for a while, so that what the page and its service worker fetch after the
// start (the copy kept for use with no network) is counted too. Its load times, and the bytes
// it took in all and by file.
const settled = 2000, settleLimit = 30000; // ms
async function visit(context, from) {
  const before = {bytes: from.stats.bytes, files: {...from.stats.files}};
  const page = await context.newPage();
  await page.goto(from.url);
  await waitForInput(page);
  const t = await page.evaluate(() => ({first: quillby.firstFrame, ready: performance.now(), memory: quillby.memoryBytes()}));
  const begun = performance.now();
  while (performance.now() - Math.max(from.stats.last, begun) < settled && performance.now() - begun < settleLimit)
    await new Promise((r) => setTimeout(r, 100));
  await page.close();
  const files = {};
  for (const [name, n] of Object.entries(from.stats.files))
    if (n !== (before.files[name] || 0)) files[name] = n - (before.files[name] || 0);
  return {...t, bytes: from.stats.bytes - before.bytes, files};
}

// Each first visit in a browser context of its own, with nothing cached, no service worker and
// no storage; then a repeat visit in the same context, as the pupil's next start.
async function visits(from) {
  const first = [], repeat = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    first.push(await visit(context, from));
    repeat.push(await visit(context, from));
    await context.close();
  }
  return {first, repeat};
}

// The visit of median bytes, with the files it fetched.
function bytesOf(list) {
  const sorted = [...list].sort((a, b) => a.bytes - b.bytes);
  const v = sorted[sorted.length >> 1];
  const files = Object.entries(v.files).map(([name, n]) => `${name.replace(/^\//, '') || './'} ${kb(n)}`).join(', ');
  return `${kb(v.bytes)} (${(v.bytes / 1000).toFixed(1)} kB; ${files || 'nothing'})`;
}

// The servers: one that sends the precompressed files, one that compresses each file as it
// sends it (gzip -9), both with ETags that a browser asks about again (a 304 sends nothing), as
// nginx and Apache do; and one that compresses on the fly and lets nothing be kept (no-store).
const server = await serve(join(build, 'web'));
const onTheFly = await serve(join(build, 'web'), {precompressed: false});
const noStore = await serve(join(build, 'web'), {precompressed: false, validators: false});
const {browser, close} = await launch();
try {
  const packed = await visits(server);
  const plain = await visits(onTheFly);
  const unkept = await visits(noStore);
  const memory = packed.first.at(-1).memory;
  const served = readdirSync(join(build, 'web')).filter((f) => !f.endsWith('.gz')).map((f) => join(build, 'web', f));
  const raw = served.reduce((n, f) => n + statSync(f).size, 0);
  const single = readFileSync(join(build, 'quillby.html'));

  // Waiting at the menu.
  const page = await browser.newPage();
  await page.goto(server.url);
  await waitForInput(page);
  await new Promise((r) => setTimeout(r, 1000));
  const pid = browser.process().pid;
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const idle = async (where) => {
    const [r0, a0, t0, w0] = [cpuSeconds(pid, 'renderer'), cpuSeconds(pid, 'all'), await task(), performance.now()];
    await new Promise((r) => setTimeout(r, idleSeconds * 1000));
    const [r1, a1, t1, w1] = [cpuSeconds(pid, 'renderer'), cpuSeconds(pid, 'all'), await task(), performance.now()];
    const wall = (w1 - w0) / 1000;
    const percent = (x) => (100 * x / wall).toFixed(2) + '%';
    return `waiting ${where} for ${wall.toFixed(1)} s: renderer process ${percent(r1 - r0)} of a core, all of chromium ${percent(a1 - a0)}, the page's main thread busy ${percent(t1 - t0)}`;
  };
  const atMenu = await idle('at the menu');

  // A key to the changed canvas: Right and Left move the menu bar's highlight.
  await page.focus('#screen');
  await page.evaluate(() => {
    window.latencies = [];
    let pressed = 0;
    document.getElementById('screen').addEventListener('keydown', (e) => { pressed = e.timeStamp; }, true);
    const blit = quillby.blit.bind(quillby);
    quillby.blit = (...args) => {
      blit(...args);
      if (!pressed) return;
      const drawn = performance.now(), from = pressed;
      pressed = 0;
      requestAnimationFrame(() => latencies.push([drawn - from, performance.now() - from]));
    };
  });
  for (let i = 0; i < keys; ++i) {
    await page.keyboard.press(i % 2 ? 'ArrowLeft' : 'ArrowRight');
    await waitForInput(page);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 20))));
  }
  const latencies = await page.evaluate(() => latencies);
  await run(page, 'p Enter'); // a Practice paragraph: the cursor blinks
  const inPractice = await idle('in Practice, the cursor blinking,');

  const ms = (list, key) => median(list.map((v) => v[key])).toFixed(0) + ' ms';
  console.log(`load to first frame, median of ${loads}: first visit ${ms(packed.first, 'first')}, repeat visit ${ms(packed.repeat, 'first')}; to the menu waiting for a key: ${ms(packed.first, 'ready')} and ${ms(packed.repeat, 'ready')}`);
  console.log(`first visit, nothing cached, gzipped from the precompressed files: ${bytesOf(packed.first)}`);
  console.log(`first visit, compressed on the fly: ${bytesOf(plain.first)}`);
  console.log(`first visit, compressed on the fly, the server forbidding any copy (no-store): ${bytesOf(unkept.first)}`);
  console.log(`repeat visit: precompressed ${bytesOf(packed.repeat)}; on the fly ${bytesOf(plain.repeat)}; no-store ${bytesOf(unkept.repeat)}`);
  console.log(`served folder: ${kb(raw)} unpacked (${served.map((f) => f.split('/').pop()).join(', ')})`);
  console.log(`quillby.html: ${kb(single.length)}, ${kb(gzipSync(single, {level: 9}).length)} gzipped`);
  console.log(`wasm memory at the menu: ${(memory / 1048576).toFixed(2)} MiB`);
  console.log(atMenu);
  console.log(inPractice);
  console.log(`key to changed canvas, median of ${latencies.length}: ${median(latencies.map((l) => l[0])).toFixed(2)} ms drawn, ${median(latencies.map((l) => l[1])).toFixed(2)} ms to the next frame`);
  await page.close();
} finally {
  await close();
  await server.close();
  await onTheFly.close();
  await noStore.close();
}
