// Figures of the teacher's desk (teacher.html) in headless chromium: what it loads (each file and
// what a first visit is sent, gzipped), the time to a desk ready for work, the time from a key
// in the editor to the checker's findings on the page (each key typed into the longest built-in
// lesson, and into a file of the 64 KiB the program reads at most), the checker's own share, and
// the time of a preview of the pupil's screen.
//
// Usage: node bench/desk_bench.mjs BUILD_WEB   (bench/desk_bench.sh runs it)
import {readFileSync, readdirSync, statSync, writeFileSync, mkdtempSync, rmSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {launch} from '../hosts/web/test/browser.mjs';
import {serve} from '../hosts/web/test/serve.mjs';

const build = resolve(process.argv[2] || 'build-web');
const web = join(build, 'web');
const loads = 5, typed = 'and the cat sat on the mat with Sam in May. ';
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
const kb = (n) => (n / 1024).toFixed(1) + ' KiB';
const ms = (n) => n.toFixed(1) + ' ms';

const deskFiles = ['teacher.html', 'quillby-desk.js', 'quillby-desk.wasm'];
const server = await serve(web);
const {browser, close} = await launch();
const scratch = mkdtempSync(join(build, 'desk-bench-'));
try {
  // A first visit: each in a browser context of its own, with nothing cached, no worker and no
  // storage.
  const visits = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const before = server.stats.bytes;
    const start = Date.now();
    await page.goto(server.url + 'teacher.html');
    await page.waitForFunction(() => !!window.quillbyDesk);
    await page.evaluate(() => quillbyDesk.state.ready);
    visits.push({ready: Date.now() - start, bytes: server.stats.bytes - before});
    await context.close();
  }

  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 900});
  page.on('dialog', (d) => d.accept()); // the built-in lesson again, over the one typed into
  await page.goto(server.url + 'teacher.html');
  await page.waitForFunction(() => !!window.quillbyDesk);
  await page.evaluate(() => quillbyDesk.state.ready);

  // Each key typed at the end of a practice line, one at a time: from the key to the findings
  // shown, and the check's own time.
  const typing = async (label) => {
    const keys = [], checks = [];
    for (const c of typed) {
      await page.keyboard.press(c === ' ' ? 'Space' : c);
      await page.waitForFunction((at) => quillbyDesk.state.shownAt > at, {polling: 'raf'},
          await page.evaluate(() => quillbyDesk.state.keyAt));
      const t = await page.evaluate(() => ({key: quillbyDesk.state.shownAt - quillbyDesk.state.keyAt, check: quillbyDesk.state.checkMs}));
      keys.push(t.key);
      checks.push(t.check);
    }
    return `${label}: a key to the findings ${ms(median(keys))} median, ${ms(percentile(keys, 0.9))} at the 90th percentile, ` +
        `${ms(Math.max(...keys))} at most, over ${keys.length} keys (the check itself ${ms(median(checks))} median, ${ms(Math.max(...checks))} at most)`;
  };
  const lessons = readdirSync(join(build, '..', 'LESSONS')).filter((n) => n.startsWith('LEARN.'));
  const longest = lessons.map((n) => [n, statSync(join(build, '..', 'LESSONS', n)).size]).sort((a, b) => b[1] - a[1])[0];
  await page.select('#open-file', 'built-in:' + longest[0]);
  await page.click('#open-chosen');
  const putCursorInPractice = () => page.$eval('#text', (area) => {
    const at = area.value.indexOf('\nPractice\n') + '\nPractice\n'.length;
    const end = area.value.indexOf('\n', at);
    area.focus();
    area.setSelectionRange(end, end);
  });
  await putCursorInPractice();
  const full = await typing(`${longest[0]} (${longest[1]} bytes, the longest built-in lesson)`);

  // The largest file the program reads: a lesson whose paragraphs fill 64 KiB.
  const big = readFileSync(join(build, '..', 'LESSONS', longest[0]), 'utf8');
  const [head, practice] = big.split('\nPractice\n');
  let text = head + '\nPractice\n';
  const paragraph = practice.split('\n\n')[0] + '\n\n';
  while (text.length + paragraph.length + 4 < 65536) text += paragraph;
  text += 'End\n';
  writeFileSync(join(scratch, 'LEARN.20'), text);
  await (await page.$('#open-disk')).uploadFile(join(scratch, 'LEARN.20'));
  await page.waitForFunction(() => /Editing LEARN\.20/.test(document.getElementById('editor-state').textContent));
  await putCursorInPractice();
  const largest = await typing(`LEARN.20 of ${text.length} bytes, ${text.split('\n').length - 1} lines`);

  // A preview: a new instance of the desk's program, the program run to the screen, the picture.
  await page.select('#open-file', 'built-in:' + longest[0]);
  await page.click('#open-chosen');
  const previews = [];
  for (let i = 0; i < 10; ++i) {
    previews.push(await page.evaluate(async (screen) => {
      const select = document.getElementById('preview-screen');
      select.value = screen;
      const t = performance.now();
      await quillbyDesk.makePreview();
      return performance.now() - t;
    }, i % 2 ? '3:5' : '2:0'));
  }

  const sizes = deskFiles.map((f) => `${f} ${kb(statSync(join(web, f)).size)} (${kb(statSync(join(web, f + '.gz')).size)} gzipped)`);
  console.log(`the desk's files: ${sizes.join(', ')}`);
  console.log(`a first visit to the desk: ${kb(median(visits.map((v) => v.bytes)))} sent gzipped; ready for work in ${median(visits.map((v) => v.ready))} ms (median of ${loads})`);
  console.log(`quillby-teacher.html, the desk in one file: ${kb(statSync(join(build, 'quillby-teacher.html')).size)}`);
  console.log(full);
  console.log(largest);
  console.log(`a preview (the rule page, or Practice's paragraph 5 after four paragraphs put right): ${ms(median(previews))} median, ${ms(Math.max(...previews))} at most, over ${previews.length}`);
  await page.close();
} finally {
  await close();
  await server.close();
  rmSync(scratch, {recursive: true, force: true});
}
