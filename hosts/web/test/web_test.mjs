// The web build in headless chromium against the headless host: for each key script, the
// screen the page reports equals the headless host's --dump (all but the tick count, which
// follows real time in a browser), the speaker's changes equal its --sound-log (each tone and
// how many ticks it lasts), and one picture of the canvas equals --png. Served from
// 127.0.0.1 and opened from file://; then a teacher's lessons, the page's controls, the
// speaker's pitch, reading aloud, fast clicks, and the installed app on servers of its own: what
// a first visit fetches and keeps, an update, answers that are not whole, files of two builds.
//
// Usage: node web_test.mjs --build BUILD_WEB --native QUILLBY --source SOURCE_DIR [--only REGEX]
// (--only: the parts whose names match, while working on them)
import {execFileSync} from 'node:child_process';
import {cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, truncateSync, writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {gunzipSync} from 'node:zlib';
import {launch, run, waitForInput} from './browser.mjs';
import {serve} from './serve.mjs';

const arg = (name) => {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) throw new Error(`usage: web_test.mjs --build DIR --native BIN --source DIR (no ${name})`);
  return resolve(process.argv[i + 1]);
};
const build = arg('--build'), native = arg('--native'), source = arg('--source');
const only = process.argv.includes('--only') ? new RegExp(process.argv[process.argv.indexOf('--only') + 1]) : null;
const scratch = mkdtempSync(join(build, 'test-'));
const fixtures = join(source, 'tests/fixtures/teacher');

// The key scripts: what each shows. `png` compares the canvas with --png, on screens without
// a cursor or blinking cells, whose phase follows the clock; `file` runs the script on the
// single file too.
const cases = [
  {name: 'title and main menu', keys: '', png: true, file: true},
  {name: 'Learn: lesson 1', keys: 'l Enter', file: true},
  {name: 'Learn: the next page', keys: 'l Enter Enter'},
  {name: 'Learn: the pick list with Home, End, Ctrl+Right', keys: 'l Down Down End Home C-Right'},
  {name: 'Practice: a score', keys: 'p Enter Right Right Enter Space', file: true},
  {name: 'Apply: two tries and the correction pass', keys: 'a Enter Enter Space Esc Space Esc'},
  {name: 'Info through the menu bar with the mouse', keys: 'click:2,0 Enter'},
  {name: 'Alt+letter, F1 and PgDn as natively', keys: 'A-l F1 PgDn Down Enter'},
  {name: 'Esc at the main menu ends the run', keys: 'Esc'},
  {name: 'mono', keys: 'l Enter', query: '?mono', flags: ['--mono']},
  {name: 'no blink: the correction pass', keys: 'a Enter Enter Space Esc Space Esc', query: '?no-blink', flags: ['--no-blink'], png: true},
  {name: 'high contrast: the score box', keys: 'p Enter Enter Space', query: '?contrast', flags: ['--contrast']},
  {name: 'high contrast: the title', keys: '', query: '?contrast', flags: ['--contrast'], png: true},
  {name: 'quiet: no tones', keys: 'p Enter Enter Space', query: '?quiet', flags: ['--quiet']},
  {name: 'no mouse: a click does nothing', keys: 'click:2,0', query: '?no-mouse', flags: ['--no-mouse']},
  {name: 'switches written with =1: mono and no blink', keys: 'l Enter', query: '?mono=1&no-blink=1&contrast=0', flags: ['--mono', '--no-blink']},
  // A touch screen alone: taps (as clicks for the headless host) choose, change a letter each,
  // ask for the score and go back on the action row.
  {name: 'touch: Practice finished and left by taps', keys: 'tap:16,0 tap:7,3 tap:0,9 tap:16,9 tap:17,24 tap:20,12 tap:28,24', touch: true},
  {name: 'touch: Learn chosen and a paragraph done by taps', keys: 'tap:8,0 tap:7,3 tap:8,20 tap:0,9 tap:16,9', touch: true},
  {name: 'touch: Apply scored and left by taps', keys: 'tap:28,0 tap:7,4 tap:0,1 tap:16,24 tap:20,12 tap:26,24', touch: true},
  {name: 'link: ?learn=2', keys: '', query: '?learn=2', flags: ['--start', 'learn:2']},
  {name: 'link: ?practice=3, a score', keys: 'Enter Space', query: '?practice=3', flags: ['--start', 'practice:3'], file: true},
  {name: 'link: ?apply=10, back to the menu', keys: 'Esc', query: '?apply=10', flags: ['--start', 'apply:10']},
  // The lessons in British usage, fetched (or taken from inside the one-file page) when asked for.
  {name: 'British lessons: the picker on lesson 8', keys: 'l Down Down Down Down Down Down Down', query: '?lessons=uk', lessons: 'LESSONS-UK', file: true},
  {name: 'British lessons: a link to lesson 15, a score', keys: 'Enter Space', query: '?lessons=uk&practice=15', lessons: 'LESSONS-UK', flags: ['--start', 'practice:15'], file: true},
  // Review from the main menu's row: by its key, and by taps on its words.
  {name: 'review: V on the main menu, then the check', keys: 'v Enter'},
  {name: 'touch: review and the check by taps on the row', keys: 'tap:12,24 tap:12,24', touch: true},
  {name: 'link: ?placement', keys: '', query: '?placement', flags: ['--start', 'placement']},
];

let failures = 0, passes = 0;
function check(label, ok, detail = '') {
  if (ok) {
    ++passes;
    return;
  }
  ++failures;
  console.log(`FAIL ${label}${detail ? '\n' + detail : ''}`);
}

function headless(keys, flags = [], lessons = join(source, 'LESSONS')) {
  const dir = mkdtempSync(join(scratch, 'headless-'));
  const files = {dump: join(dir, 'dump.txt'), sound: join(dir, 'sound.txt'), png: join(dir, 'screen.png')};
  execFileSync(native, ['--headless', '--lessons', lessons, '--keys', keys, '--dump', files.dump,
                        '--sound-log', files.sound, '--png', files.png, ...flags]);
  const tones = readFileSync(files.sound, 'utf8').split('\n').filter(Boolean).map((line) => {
    const [tick, what, hz] = line.split(' ');
    return [Number(tick), what === 'tone' ? Number(hz) : 0];
  });
  return {dump: readFileSync(files.dump, 'utf8'), tones, png: readFileSync(files.png)};
}

const withoutTicks = (dump) => dump.replace(/^ticks: \d+\n$/m, '');

// Each tone, and how many ticks it lasted before the next change.
function toneLengths(tones) {
  return tones.map(([tick, hz], i) => hz ? `${hz} Hz for ${i + 1 < tones.length ? tones[i + 1][0] - tick : '-'} ticks` : 'off');
}

// The same pitches in the same order, each as long as natively or up to `late` ticks longer:
// clicks every 20 ms keep the page's thread busy, and a tick the clock owes is then delivered
// with the next, so a tone may end a little after its time but never before.
function sameTonesServedLate(want, got, late) {
  const parse = (t) => t.match(/^(\d+) Hz for (\d+|-) ticks$/) || [t, t, '-'];
  return want.length === got.length && want.every((w, i) => {
    const [, hz, ticks] = parse(w), [, gotHz, gotTicks] = parse(got[i]);
    if (hz !== gotHz) return false;
    if (ticks === '-' || gotTicks === '-') return ticks === gotTicks;
    return +gotTicks >= +ticks && +gotTicks <= +ticks + late;
  });
}

function diff(expected, actual) {
  const e = expected.split('\n'), a = actual.split('\n');
  const lines = [];
  for (let i = 0; i < Math.max(e.length, a.length); ++i)
    if (e[i] !== a[i]) lines.push(`  line ${i + 1}\n    expected |${e[i]}|\n    actual   |${a[i]}|`);
  return lines.slice(0, 6).join('\n');
}

function watch(page, errors) {
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') errors.push(`console ${m.type()}: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
}

async function open(browser, url, errors, touch = false) {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768, hasTouch: touch});
  watch(page, errors);
  await page.goto(url);
  return page;
}

// The canvas against --png, drawn at the canvas's size as the page draws it.
async function samePicture(page, expectedPng) {
  const shown = await canvasPixels(page);
  const want = resampled(await decodePng(page, expectedPng), ...shown.picture, shown.w, shown.h);
  return sameBytes(Buffer.from(shown.rgba, 'base64'), want.rgba, shown.w);
}

async function scriptCase(browser, base, c, errors) {
  const label = `${c.name} [${base.startsWith('file:') ? 'file' : 'served'}] (keys: ${c.keys || 'none'})`;
  const expected = headless(c.keys.replace(/\btap:/g, 'click:'), c.flags, join(source, c.lessons || 'LESSONS'));
  const page = await open(browser, base + (c.query || ''), errors, c.touch);
  await run(page, c.keys);
  await page.evaluate(() => new Promise(requestAnimationFrame)); // the last picture is on the screen
  const dump = await page.evaluate(() => quillby.screenText());
  check(`${label}: screen`, withoutTicks(dump) === withoutTicks(expected.dump), diff(withoutTicks(expected.dump), withoutTicks(dump)));
  const tones = await page.evaluate(() => quillby.tones);
  const want = toneLengths(expected.tones).join(', '), got = toneLengths(tones).join(', ');
  check(`${label}: sound`, want === got, `  expected ${want}\n  actual   ${got}`);
  if (c.png) {
    const problem = await samePicture(page, expected.png);
    check(`${label}: picture`, problem === '', '  ' + problem);
  }
  await page.close();
}

async function teacherLessons(browser, base, errors) {
  const page = await open(browser, base, errors);
  await waitForInput(page);
  const choose = async (dir, names) => {
    await page.evaluate(() => { document.getElementById('findings').textContent = ''; });
    await (await page.$("#pick-files")).uploadFile(...names.map((n) => resolve(fixtures, dir, n)));
    await page.waitForFunction(() => document.getElementById('findings').textContent !== '');
    return page.evaluate(() => document.getElementById('findings').innerText);
  };
  const stored = () => page.evaluate(() => localStorage.getItem('quillby.lessons'));
  const lessonOne = async () => {
    await run(page, 'l Enter');
    return withoutTicks(await page.evaluate(() => quillby.screenText()));
  };
  const builtIn = withoutTicks(headless('l Enter').dump);
  const own = mkdtempSync(join(scratch, 'lessons-'));
  cpSync(join(source, 'LESSONS'), own, {recursive: true});
  cpSync(join(fixtures, 'good/LEARN.1'), join(own, 'LEARN.1'));
  const changed = withoutTicks(headless('l Enter', [], own).dump);
  check('teacher: the changed lesson differs from the built-in one', changed !== builtIn);

  let findings = await choose('bad', ['LEARN.1']);
  check('teacher: an error is shown', /LEARN\.1:2: error/.test(findings) && /lessons in use are kept/.test(findings), findings);
  // The teacher's findings come first and show; the built-in files' summary lines are folded.
  const shown = await page.$eval('#findings > pre', (e) => e.textContent);
  const folded = await page.$eval('#findings details', (e) => ({open: e.open, text: e.querySelector('pre').textContent}));
  check('teacher: the own findings come first', /^LEARN\.1:2: error/.test(shown) && /^LEARN\.1: /m.test(shown) && !/^LEARN\.2: /m.test(shown), shown);
  check('teacher: the built-in summaries are folded', !folded.open && /^LEARN\.2: /m.test(folded.text) && /^APPLY\.10: /m.test(folded.text) && !/^LEARN\.1: /m.test(folded.text), folded.text);
  check('teacher: files with an error are not kept', await stored() === null);
  await page.reload();
  check('teacher: after an error the built-in lessons are used', await lessonOne() === builtIn);

  findings = await choose('good', ['LEARN.1', 'notes.txt']);
  check('teacher: no errors', /No errors/.test(findings) && /Left out.*notes\.txt/.test(findings), findings);
  check('teacher: the files are kept', (await stored() || '').includes('A sentence begins'));
  await Promise.all([page.waitForNavigation(), page.click('#restart')]);
  check('teacher: after a reload the new text is used', await lessonOne() === changed, diff(changed, await page.evaluate(() => quillby.screenText())));
  check('teacher: the page says whose lessons are used', /your own lessons \(LEARN\.1\)/.test(await page.$eval('#lessons-state', (e) => e.textContent)));

  await page.click('#built-in');
  await Promise.all([page.waitForNavigation(), page.click('#restart')]);
  check('teacher: back to the built-in lessons', await lessonOne() === builtIn);

  // A folder: its own files only, and two names for one lesson refused.
  const chooseFolder = async (dir) => {
    await page.evaluate(() => { document.getElementById('findings').textContent = ''; });
    await (await page.$('#pick-folder')).uploadFile(dir);
    await page.waitForFunction(() => document.getElementById('findings').textContent !== '');
    return page.evaluate(() => document.getElementById('findings').innerText);
  };
  const folder = mkdtempSync(join(scratch, 'folder-'));
  mkdirSync(join(folder, 'old'));
  cpSync(join(fixtures, 'good/LEARN.1'), join(folder, 'LEARN.1'));
  cpSync(join(fixtures, 'bad/LEARN.1'), join(folder, 'old/LEARN.2'));
  findings = await chooseFolder(folder);
  check('teacher: a folder inside the chosen one is left out', /No errors/.test(findings) && /in a folder inside.*old\/LEARN\.2/.test(findings), findings);
  check('teacher: only the folder\'s own file is kept', Object.keys(JSON.parse(await stored())).join() === 'LEARN.1');
  const clash = mkdtempSync(join(scratch, 'clash-'));
  cpSync(join(fixtures, 'good/LEARN.1'), join(clash, 'LEARN.2'));
  cpSync(join(fixtures, 'good/LEARN.1'), join(clash, 'learn.2'));
  findings = await chooseFolder(clash);
  check('teacher: two names for one lesson are refused', /same lesson \((LEARN\.2 and learn\.2|learn\.2 and LEARN\.2)\)/.test(findings) && /lessons in use are kept/.test(findings), findings);
  check('teacher: after a clash the kept files stay', Object.keys(JSON.parse(await stored())).join() === 'LEARN.1');

  // A very large file named like a lesson: only what the checker reads is read.
  const large = mkdtempSync(join(scratch, 'large-'));
  writeFileSync(join(large, 'LEARN.3'), '');
  truncateSync(join(large, 'LEARN.3'), 200 * 1024 * 1024);
  findings = await choose(large, ['LEARN.3']);
  check('teacher: a 200 MB file is refused by the checker, the page alive', /LEARN\.3.*error/.test(findings) && /lessons in use are kept/.test(findings), findings);

  // Many files that are not lessons: a count and the first few names.
  const many = mkdtempSync(join(scratch, 'many-'));
  const names = [];
  for (let i = 0; i < 40; ++i) {
    names.push(`note${String(i).padStart(2, '0')}.txt`);
    writeFileSync(join(many, names[i]), 'x');
  }
  cpSync(join(fixtures, 'good/LEARN.1'), join(many, 'LEARN.1'));
  findings = await choose(many, ['LEARN.1', ...names]);
  const leftOut = findings.split('\n').find((l) => l.startsWith('Left out')) || '';
  check('teacher: "Left out" gives a count and the first names', /40 files: note00\.txt, note01\.txt, note02\.txt, note03\.txt, note04\.txt and 35 more$/.test(leftOut), leftOut);

  // Kept entries this page did not write: left out, said, and the program still starts.
  const good = readFileSync(join(fixtures, 'good/LEARN.1'), 'latin1');
  for (const [kept, own, ignored] of [
    [{'LEARN.1': good, 'LEARN.2': null, 'old/LEARN.3': 'x', 'APPLY.1': 7}, true, 3],
    [[good], false, 1],
    ['not json', false, 1],
  ]) {
    await page.evaluate((text) => localStorage.setItem('quillby.lessons', text), typeof kept === 'string' ? kept : JSON.stringify(kept));
    await page.reload();
    const state = await page.$eval('#lessons-state', (e) => e.textContent);
    const screen = await lessonOne();
    check(`teacher: kept ${JSON.stringify(kept).slice(0, 40)}: the rest is used, and said`,
          screen === (own ? changed : builtIn) && state.includes(`${ignored} kept entr`) && (own ? /your own lessons \(LEARN\.1\)/ : /built-in/).test(state), state);
  }
  await page.evaluate(() => localStorage.clear());
  await page.close();
}

// The checker is a program of its own, fetched at the first files chosen, inside the one-file
// page: from a file, from the server and from what the service worker kept, it finds the error.
async function checkerLoads(browser, url, errors, label) {
  const page = await open(browser, url, errors);
  await waitForInput(page);
  await (await page.$('#pick-files')).uploadFile(resolve(fixtures, 'bad', 'LEARN.1'));
  await page.waitForFunction(() => document.getElementById('findings').textContent !== '');
  const findings = await page.evaluate(() => document.getElementById('findings').innerText);
  check(`${label}: the checker finds the error`, /LEARN\.1:2: error/.test(findings) && /lessons in use are kept/.test(findings), findings);
  await page.close();
}

// The canvas's pixels as RGBA bytes (base64), and what the page shows of them: a screenshot of
// the canvas's place on the screen, at the display's pixels.
async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('screen');
    // Read through a copy, so that the page's own canvas is never read back.
    const copy = new OffscreenCanvas(c.width, c.height).getContext('2d');
    copy.drawImage(c, 0, 0);
    const bytes = copy.getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    const r = c.getBoundingClientRect();
    return {w: c.width, h: c.height, rgba: btoa(text), box: [r.left, r.top, r.width, r.height],
            ratio: devicePixelRatio, view: [innerWidth, innerHeight],
            picture: [quillby.pictureWidth, quillby.pictureHeight]};
  });
  return data;
}

// The picture of the screen at the size of its room: every cell the same whole number of the
// display's pixels, each showing the pixel of the 640x400 picture under its centre (the lower
// one on a boundary), so that with cells at least 8x16 no column or line of a letter is lost.
// The canvas may be a little larger than the picture (whole points hold it): black there.
function resampled(png640, w, h, canvasW = w, canvasH = h) {
  const cw = w / 40, ch = h / 25;
  const out = Buffer.alloc(canvasW * canvasH * 4);
  for (let i = 3; i < out.length; i += 4) out[i] = 255;
  const column = (x) => Math.floor(((2 * (x % cw) + 1) * 8 - 1) / (2 * cw));
  const line = (y) => Math.floor(((2 * (y % ch) + 1) * 16 - 1) / (2 * ch));
  // In 16x16 cells, the picture itself (the reading font's letters are not the PC's, whose
  // columns are two pixels each).
  const same = cw === 16 && ch === 16;
  for (let y = 0; y < h; ++y) {
    const sy = same ? y : Math.floor(y / ch) * 16 + line(y);
    for (let x = 0; x < w; ++x) {
      const sx = same ? x : Math.floor(x / cw) * 16 + 2 * column(x);
      png640.rgba.copy(out, (y * canvasW + x) * 4, (sy * 640 + sx) * 4, (sy * 640 + sx) * 4 + 4);
    }
  }
  const columns = new Set(), lines = new Set();
  for (let x = 0; x < cw; ++x) columns.add(column(x));
  for (let y = 0; y < ch; ++y) lines.add(line(y));
  return {rgba: out, whole: columns.size === 8 && lines.size === 16};
}

// A PNG file's pixels as RGBA bytes, decoded by the browser.
async function decodePng(page, png) {
  const base64 = await page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const data = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(text);
  }, Buffer.from(png).toString('base64'));
  return {rgba: Buffer.from(base64, 'base64')};
}

// Two pictures' bytes: '' when the same, else how many channel values differ and the first
// pixel that does, given the width.
const sameBytes = (a, b, width = 0) => {
  if (a.length !== b.length) return `${a.length} bytes, expected ${b.length}`;
  let different = 0, first = -1;
  for (let i = 0; i < a.length; ++i) {
    if (a[i] === b[i]) continue;
    if (first < 0) first = i >> 2;
    ++different;
  }
  const where = width ? ` (the first at ${first % width},${Math.floor(first / width)})` : '';
  return different ? `${different} channel values differ${where}` : '';
};

// The screen fills the room the page has, at any size, in letters whose every column and line
// shows: at a laptop's, a projector's and phones' sizes, at 1, 2 and 3 pixels a point, in full
// screen and not, read from the canvas's pixels and from a screenshot of the page.
async function pictureSizes(browser, base, errors) {
  const expected = headless('', []);
  const sizes = [
    {label: '1366x768 laptop, full screen', w: 1366, h: 768, ratio: 1, full: true, height: 0.9},
    {label: '1024x768 projector, full screen', w: 1024, h: 768, ratio: 1, full: true, height: 0.9},
    {label: '1366x768 laptop in the page', w: 1366, h: 768, ratio: 1},
    {label: '1366x768 laptop at 2 pixels a point', w: 1366, h: 768, ratio: 2},
    {label: 'phone upright at 1', w: 375, h: 667, ratio: 1, width: 0.95, touch: true},
    {label: 'phone upright at 2', w: 375, h: 667, ratio: 2, width: 0.95, touch: true},
    {label: 'phone upright at 3', w: 375, h: 667, ratio: 3, width: 0.95, touch: true},
    {label: 'small phone upright at 2', w: 320, h: 568, ratio: 2, width: 0.95, touch: true},
  ];
  for (const size of sizes) {
    const page = await browser.newPage();
    watch(page, errors);
    await page.setViewport({width: size.w, height: size.h, deviceScaleFactor: size.ratio, hasTouch: !!size.touch, isMobile: !!size.touch});
    await page.goto(base);
    await waitForInput(page);
    if (size.full) {
      await page.click('#fullscreen');
      await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: 5000});
    }
    await page.waitForFunction((r) => {
      const c = document.getElementById('screen');
      return c.width === Math.round(parseFloat(c.style.width) * r);
    }, {timeout: 5000}, size.ratio);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    const shown = await canvasPixels(page);
    const [pw, ph] = shown.picture;
    const want = resampled(await decodePng(page, expected.png), pw, ph, shown.w, shown.h);
    const label = `picture ${size.label}`;
    const cells = `${pw}x${ph} pixels, cells ${pw / 40}x${ph / 25}`;
    // The canvas is whole points, less than one more than the picture, and one canvas pixel to
    // each pixel of the display.
    check(`${label}: whole cells of at least 8x16 pixels, shown unscaled`, pw % 40 === 0 && ph % 25 === 0 &&
          pw / 40 >= 8 && ph / 25 >= 16 && want.whole && Number.isInteger(shown.box[2]) && Number.isInteger(shown.box[3]) &&
          shown.box[2] * shown.ratio === shown.w && shown.box[3] * shown.ratio === shown.h &&
          shown.w - pw < shown.ratio && shown.h - ph < shown.ratio, `  ${cells}, canvas ${shown.w}x${shown.h}, box ${shown.box}`);
    check(`${label}: the canvas holds every letter whole`, sameBytes(Buffer.from(shown.rgba, 'base64'), want.rgba) === '',
          '  ' + sameBytes(Buffer.from(shown.rgba, 'base64'), want.rgba, shown.w));
    // What the display shows: the canvas's pixels at its place, snapped to the display's pixels.
    const shot = await decodePng(page, await page.screenshot({type: 'png'}));
    const shotWidth = Math.round(shown.view[0] * shown.ratio);
    const [x, y] = shown.box.map((v) => Math.round(v * shown.ratio));
    const onScreen = Buffer.alloc(shown.w * shown.h * 4);
    for (let row = 0; row < shown.h; ++row)
      shot.rgba.copy(onScreen, row * shown.w * 4, ((y + row) * shotWidth + x) * 4, ((y + row) * shotWidth + x + shown.w) * 4);
    check(`${label}: the page shows the canvas's pixels as they are`, sameBytes(onScreen, want.rgba) === '',
          '  ' + sameBytes(onScreen, want.rgba, shown.w) + ` at ${x},${y} of the display`);
    const wide = pw / shown.ratio / shown.view[0], high = ph / shown.ratio / shown.view[1];
    console.log(`${label}: ${cells}, ${(100 * wide).toFixed(1)}% of the width, ${(100 * high).toFixed(1)}% of the height, ` +
                `${(100 * wide * high).toFixed(1)}% of the display`);
    if (size.height) check(`${label}: at least ${100 * size.height}% of the height`, high >= size.height, `  ${high}`);
    if (size.width) check(`${label}: at least ${100 * size.width}% of the width`, wide >= size.width, `  ${wide}`);
    await page.close();
  }
}

// The switches under the screen, remembered in this browser: the look and steady marks at
// once on the canvas and at the next start, the address winning over what is remembered, the
// school's default look until a pupil chooses, the pace of reading aloud, the size, the volume.
async function switches(browser, base, errors) {
  const page = await browser.newPage();
  watch(page, errors);
  await page.evaluateOnNewDocument(stubSpeech);
  await page.setViewport({width: 1024, height: 768});
  const start = async (query = '') => {
    await page.goto(base + query);
    await waitForInput(page);
    await page.evaluate(() => new Promise(requestAnimationFrame));
  };
  const kept = () => page.evaluate(() => JSON.parse(localStorage.getItem('quillby.settings') || 'null'));
  const ticked = (id) => page.$eval('#' + id, (e) => e.checked);
  const picture = async (flags, keys = '') => samePicture(page, headless(keys, flags).png);
  await start();
  await page.evaluate(() => localStorage.removeItem('quillby.settings'));
  await start();
  check('switches: the normal look until one is chosen', !await ticked('contrast') && await picture([]) === '');
  await page.click('#contrast');
  await page.evaluate(() => new Promise(requestAnimationFrame));
  check('switches: high contrast at once', await picture(['--contrast']) === '', await picture(['--contrast']));
  await start();
  check('switches: high contrast remembered at the next start', await ticked('contrast') &&
        (await kept()).contrast === true && await picture(['--contrast']) === '');
  await start('?contrast=0');
  check('switches: the address wins over what is remembered', !await ticked('contrast') &&
        await picture([]) === '' && (await kept()).contrast === true);
  await start();
  await page.click('#contrast');
  check('switches: the normal look chosen again', (await kept()).contrast === false);
  // A school's link makes the contrast look the default, until the pupil chooses.
  await page.evaluate(() => localStorage.removeItem('quillby.settings'));
  await start('?default-look=contrast');
  check('switches: a school\'s link makes high contrast the default', await ticked('contrast') && await picture(['--contrast']) === '');
  await page.click('#contrast');
  await start('?default-look=contrast');
  check('switches: the pupil\'s choice wins over the school\'s default', !await ticked('contrast') && await picture([]) === '');
  // Steady marks: the blinking cursor of Apply drawn steadily, at once and at the next start.
  await run(page, 'a Enter');
  await page.click('#steady');
  await page.evaluate(() => new Promise(requestAnimationFrame));
  check('switches: steady marks at once', await picture(['--no-blink'], 'a Enter') === '');
  await start();
  await run(page, 'a Enter');
  check('switches: steady marks remembered', await ticked('steady') && await picture(['--no-blink'], 'a Enter') === '');
  await page.click('#steady');
  // The reading font, at once and at the next start; ?font=pc wins over it. Its letters are
  // drawn for the cell's size, so they are compared where the page's cells are --png's, 16x16.
  // (The pointer goes out of the way first: on the screen it would move the menu's bar.)
  await page.mouse.move(0, 0);
  await page.setViewport({width: 672, height: 540});
  await start();
  const vga = async () => JSON.stringify(await page.evaluate(() => [quillby.pictureWidth, quillby.pictureHeight])) === '[640,400]';
  check('switches: a page of 672x540 points shows 640x400', await vga());
  await page.click('#font');
  // Its letters come in a file of their own, fetched when the switch is first turned on.
  await page.waitForFunction(() => quillby.readingFont, {timeout: 10000});
  await page.evaluate(() => new Promise(requestAnimationFrame));
  check('switches: the reading font once its file has come', await picture(['--font', 'reading']) === '', await picture(['--font', 'reading']));
  await start();
  check('switches: the reading font remembered', await ticked('font') && await vga() && await picture(['--font', 'reading']) === '');
  await start('?font=pc');
  check('switches: ?font=pc wins over the reading font remembered', !await ticked('font') && await picture([]) === '');
  await start();
  await page.click('#font');
  await page.setViewport({width: 1024, height: 768});
  // Reading aloud slowly: the browser is asked for the pace, at once and at the next start.
  await page.select('#rate', '100');
  await start();
  await run(page, 'l Enter r');
  await page.waitForFunction(() => window.spoken.length > 0, {timeout: 10000});
  const rate = await page.evaluate(() => window.spoken[0].rate);
  check('switches: the pace of reading aloud remembered', await page.$eval('#rate', (e) => e.value) === '100' &&
        Math.abs(rate - 100 / 175) < 1e-6, `rate ${rate}`);
  await page.keyboard.press('Escape');
  await page.select('#rate', '175');
  // The size: half the room, at once and at the next start.
  const width = () => page.evaluate(() => quillby.pictureWidth);
  const full = await width();
  await page.select('#size', '0.5');
  await page.waitForFunction((w) => quillby.pictureWidth < w, {timeout: 5000}, full);
  const half = await width();
  await start();
  check('switches: half the size, remembered', half <= full / 2 + 40 && half >= full / 2 - 40 && await width() === half,
        `${full} then ${half}, ${await width()} at the next start`);
  await page.select('#size', '1');
  // The volume.
  await page.click('#sound');
  await start();
  check('switches: the volume remembered', /loud/.test(await page.$eval('#sound', (b) => b.textContent)));
  await page.evaluate(() => localStorage.removeItem('quillby.settings'));
  await page.close();
}

async function pageControls(browser, base, errors) {
  const page = await open(browser, base, errors);
  await waitForInput(page);
  // The browser's own use of the program's keys is stopped while the screen has the focus, and
  // Tab stays there too; Shift+Tab leaves it for the page's buttons, so the page works from
  // the keyboard alone.
  const prevented = await page.evaluate(() => {
    const out = {};
    for (const [key, code, ctrlKey] of [['F5', 'F5', false], ['Home', 'Home', false], ['ArrowLeft', 'ArrowLeft', true], ['Tab', 'Tab', false], ['F12', 'F12', false]]) {
      const e = new KeyboardEvent('keydown', {key, code, ctrlKey, bubbles: true, cancelable: true});
      document.getElementById('screen').dispatchEvent(e);
      out[(ctrlKey ? 'Ctrl+' : '') + key] = e.defaultPrevented;
    }
    return out;
  });
  check('page: F5, Home, Ctrl+Left and Tab stopped; F12 left to the browser',
        JSON.stringify(prevented) === JSON.stringify({F5: true, Home: true, 'Ctrl+ArrowLeft': true, Tab: true, F12: false}), JSON.stringify(prevented));
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  const order = [];
  const press = async (key, shift) => {
    if (shift) await page.keyboard.down('Shift');
    await page.keyboard.press(key);
    if (shift) await page.keyboard.up('Shift');
    order.push(await focused());
  };
  await page.focus('#screen');
  await press('Tab');
  await press('Tab', true);
  for (let i = 0; i < 4; ++i) await press('Tab');
  for (let i = 0; i < 5; ++i) await press('Tab', true);
  check('page: Tab stays on the screen, Shift+Tab goes to the buttons and comes back',
        order.join(' ') === 'screen fullscreen sound contrast steady font steady contrast sound fullscreen screen', order.join(' '));
  // A pupil who presses Tab in Practice keeps the program's keys: Space still asks for a score.
  await page.focus('#screen');
  await run(page, 'p Enter Tab Space');
  const score = await page.evaluate(() => ({full: document.fullscreenElement !== null, dump: quillby.screenText()}));
  check('page: Tab then Space asks for the score, with no full screen', !score.full &&
        withoutTicks(score.dump) === withoutTicks(headless('p Enter Space').dump), diff(withoutTicks(headless('p Enter Space').dump), withoutTicks(score.dump)));
  await page.reload();
  await waitForInput(page);
  // Full screen: the picture scaled by a whole number to the screen, and back.
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.getElementById('fullscreen').textContent === 'Leave full screen', {timeout: 5000});
  const full = await page.evaluate(() => ({element: document.fullscreenElement.id,
    width: parseFloat(document.getElementById('screen').style.width), screen: window.innerWidth,
    label: document.getElementById('fullscreen').textContent}));
  check('page: full screen shows the stage, the screen as large as it holds', full.element === 'stage' &&
        full.width >= 0.9 * full.screen && full.width <= full.screen && /Leave/.test(full.label), JSON.stringify(full));
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null, {timeout: 5000});
  // At 200% zoom a 1280-pixel window is 640 CSS pixels wide: nothing may stick out sideways.
  await page.setViewport({width: 640, height: 400, deviceScaleFactor: 2});
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))); // the resize
  const wide = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  check('page: readable at 200% zoom without scrolling sideways', wide <= 0, `${wide} px too wide`);
  // Quit: the "ended" screen, and a button that starts again.
  await page.setViewport({width: 1024, height: 768});
  await page.focus('#screen');
  await run(page, '');
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.quillby && quillby.endedStatus !== null, {timeout: 30000});
  // What is drawn counts, not the attributes: the page's own styles could keep a hidden part shown.
  const ended = await page.evaluate(() => ({canvas: document.getElementById('screen').checkVisibility(),
    shown: document.getElementById('ended').checkVisibility(), focus: document.activeElement.id}));
  check('page: Quit shows the ended screen, not the last picture, with its button focused', !ended.canvas && ended.shown && ended.focus === 'again', JSON.stringify(ended));
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  await waitForInput(page);
  check('page: Start again shows the title', withoutTicks(await page.evaluate(() => quillby.screenText())) === withoutTicks(headless('').dump));
  await page.close();
  const quiet = await open(browser, base + '?quiet', errors);
  await waitForInput(quiet);
  const button = await quiet.$eval('#sound', (b) => ({disabled: b.disabled, text: b.textContent}));
  check('page: ?quiet shows the sound off, and no button undoes it', button.disabled && /off/.test(button.text), JSON.stringify(button));
  await quiet.close();
  // The sound button steps through the volumes; ?volume=N starts it there.
  for (const [query, want] of [['', 'medium loud off soft medium'], ['?volume=25', 'soft medium loud off soft'], ['?volume=40', '40% medium loud off soft']]) {
    const page = await open(browser, base + query, errors);
    await page.evaluate(() => localStorage.removeItem('quillby.settings'));
    await page.reload();
    await waitForInput(page);
    const seen = [];
    for (let i = 0; i < 5; ++i) {
      seen.push(await page.$eval('#sound', (b) => b.textContent.replace('Sound: ', '')));
      if (i < 4) await page.click('#sound');
    }
    check(`page: the sound button steps through the volumes${query}`, seen.join(' ') === want, seen.join(' '));
    await page.close();
  }
}

// A link that leads nowhere, or a value the option would refuse on the command line, says
// why on the page, the same way for every parameter, and nothing starts.
async function badLinks(browser, base) {
  const links = [
    ['?learn=21', 'the link ?learn=21 leads nowhere: the lesson must be a number from 1 to 20'],
    ['?apply=x', 'the link ?apply=x leads nowhere: the article must be a number from 1 to 10'],
    ['?practice', 'the link ?practice= leads nowhere: the lesson must be a number from 1 to 20'],
    ['?learn=1&apply=1', 'the address may name only one of ?learn, ?practice, ?apply, ?review and ?placement'],
    ['?review=2', 'the link ?review=2 leads nowhere: review takes no number'],
    ['?volume=101', 'the address\'s ?volume=101 is refused: ?volume takes a number from 0 to 100'],
    ['?volume=loud&mono', 'the address\'s ?volume=loud is refused: ?volume takes a number from 0 to 100'],
    ['?speech-rate=451', 'the address\'s ?speech-rate=451 is refused: ?speech-rate takes words a minute from 80 to 450'],
    ['?mono=yes', 'the address\'s ?mono=yes is refused: ?mono takes no value, or 1 to turn it on, 0 to leave it off'],
    ['?results=on', 'the address\'s ?results=on is refused: ?results takes no value, or 1 to turn it on, 0 to leave it off'],
    ['?volume=5&volume=6', 'the address names ?volume twice'],
    ['?lessons=fr', 'the address\'s ?lessons=fr is refused: ?lessons takes uk, for the lessons in British English'],
  ];
  for (const [query, message] of links) {
    const page = await open(browser, base + query, []);
    await page.waitForFunction(() => window.quillby && quillby.endedStatus !== null, {timeout: 10000});
    const shown = await page.evaluate(() => ({status: quillby.endedStatus, text: document.getElementById('ended-text').textContent, frames: quillby.frames}));
    check(`link ${query}: said on the page`, shown.status === 2 && shown.text.includes(message) && shown.frames === 0, JSON.stringify(shown));
    await page.close();
  }
}

// The CSV file with its times taken out, which differ between two runs.
const withoutTimes = (csv) => csv.replace(/^\d{4}-\d\d-\d\dT[^,]*,/gm, 'TIME,');

// The results the page keeps: the same file as --results writes, read back by --report, and the
// check marks that it gives the pickers at the next start.
async function browserResults(browser, base, errors) {
  const pupil = 'Ann "Bee", =1';
  const keys = 'a Enter Enter Space Esc Space Esc';
  const page = await open(browser, base + '?results&pupil=' + encodeURIComponent(pupil), errors);
  await run(page, keys);
  const downloads = mkdtempSync(join(scratch, 'downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.click('#download-results');
  // Named for the pupil and the day.
  const today = new Date();
  const day = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-${String(today.getDate()).padStart(2, '0')}`;
  const csvName = `quillby-results-Ann-Bee-1-${day}.csv`;
  const csvPath = join(downloads, csvName);
  const kept = await page.evaluate(() => localStorage.getItem('quillby.results'));
  const downloaded = () => readdirSync(downloads).includes(csvName) && readFileSync(csvPath, 'utf8') === kept;
  for (let i = 0; i < 100 && !downloaded(); ++i) await new Promise((r) => setTimeout(r, 50));
  check('results: the download is named for the pupil and the day', readdirSync(downloads).includes(csvName), readdirSync(downloads).join(' '));
  const csv = readFileSync(csvPath, 'utf8');
  check('results: the download is what the page kept', csv === kept, `${csv.length} bytes downloaded, ${kept?.length} kept`);
  const nativeCsv = join(scratch, 'native.csv');
  execFileSync(native, ['--headless', '--lessons', join(source, 'LESSONS'), '--keys', keys, '--results', nativeCsv, '--pupil', pupil]);
  check('results: the download is the file --results writes', withoutTimes(csv) === withoutTimes(readFileSync(nativeCsv, 'utf8')), diff(withoutTimes(readFileSync(nativeCsv, 'utf8')), withoutTimes(csv)));
  const report = execFileSync(native, ['--report', csvPath]).toString();
  check('results: --report reads the download', report.includes('Ann "Bee", =1') && /Apply/.test(report), report);
  // The next start: an article corrected shows its mark, as a native run with that file shows it.
  const corrected = csv + '2026-03-09T14:05:00+01:00,"Ann ""Bee"", =1",Corrections,2,"Tom\'s Trip",,,,5,0,0\n';
  writeFileSync(nativeCsv, corrected);
  await page.evaluate((text) => localStorage.setItem('quillby.results', text), corrected);
  await page.goto(base + '?results&pupil=' + encodeURIComponent(pupil));
  await run(page, 'a');
  const picker = withoutTicks(await page.evaluate(() => quillby.screenText()));
  const nativePicker = headless('a', ['--results', nativeCsv, '--pupil', pupil]);
  check('results: the next start shows the marks', picker === withoutTicks(nativePicker.dump) && picker !== withoutTicks(headless('a').dump), diff(withoutTicks(nativePicker.dump), picker));
  await page.close();
  // Asked to keep results with no name given, the page asks for one before the program starts,
  // at every start: a shared browser offers the names used on it and someone else.
  const asking = await open(browser, base + '?results', errors);
  await asking.evaluate(() => { localStorage.removeItem('quillby.pupils'); localStorage.removeItem('quillby.results'); });
  await asking.reload();
  await asking.waitForSelector('#ask-pupil:not([hidden])');
  check('results: no frame before the name', await asking.evaluate(() => quillby.frames) === 0);
  await asking.type('#ask-pupil-name', 'Cat');
  await asking.keyboard.press('Enter');
  await run(asking, 'p Enter Enter Space');
  let rows = await asking.evaluate(() => localStorage.getItem('quillby.results'));
  check('results: the name typed is the pupil\'s', /,"Cat",Practice,1,/.test(rows), rows);
  // The next pupil on the same link is asked again, with Cat's name on offer.
  await asking.reload();
  await asking.waitForSelector('#ask-pupil:not([hidden])');
  const offered = await asking.$$eval('#ask-pupil-list button', (b) => b.map((e) => e.textContent));
  check('results: the next start asks again, offering the names used here', offered.join() === 'Cat' &&
        await asking.evaluate(() => quillby.frames) === 0, offered.join());
  await asking.click('#ask-pupil-other');
  await asking.type('#ask-pupil-name', 'Dan');
  await asking.keyboard.press('Enter');
  await run(asking, 'p Enter Enter Space');
  rows = await asking.evaluate(() => localStorage.getItem('quillby.results'));
  check('results: someone else\'s rows go under his own name', /,"Dan",Practice,1,/.test(rows) && (rows.match(/"Cat"/g) || []).length === 1, rows);
  // A name typed in another case is the pupil already there; a tap on a name chooses it.
  await asking.reload();
  await asking.waitForSelector('#ask-pupil:not([hidden])');
  const names = await asking.$$eval('#ask-pupil-list button', (b) => b.map((e) => e.textContent));
  check('results: the last pupil first', names.join() === 'Dan,Cat', names.join());
  await asking.click('#ask-pupil-other');
  await asking.type('#ask-pupil-name', 'cAT');
  await asking.keyboard.press('Enter');
  await run(asking, 'p Enter Enter Space');
  rows = await asking.evaluate(() => localStorage.getItem('quillby.results'));
  check('results: names compare without regard to case', (rows.match(/"Cat"/g) || []).length === 2 && !/cAT/.test(rows), rows);
  await asking.reload();
  await asking.waitForSelector('#ask-pupil:not([hidden])');
  await asking.focus('#ask-pupil-list button');
  await asking.keyboard.press('Tab');
  await asking.keyboard.press('Enter');
  await waitForInput(asking);
  check('results: a name chosen by the keys', await asking.evaluate(() => document.getElementById('results-state').textContent.includes('for Dan')),
        await asking.evaluate(() => document.getElementById('results-state').textContent));
  await asking.evaluate(() => localStorage.clear());
  await asking.close();
  // A kept text whose last row has lost its line end (a hand edit): the next row is a line of
  // its own, and --report reads both.
  const cutCsv = join(scratch, 'cut.csv');
  execFileSync(native, ['--headless', '--lessons', join(source, 'LESSONS'), '--keys', 'p Enter Space', '--results', cutCsv, '--pupil', 'Eve']);
  const cut = readFileSync(cutCsv, 'utf8').replace(/\n$/, '');
  const glued = await open(browser, base + '?results&pupil=Dee', errors);
  await glued.evaluate((text) => localStorage.setItem('quillby.results', text), cut);
  await glued.reload();
  await run(glued, 'p Enter Enter Space');
  const rejoined = await glued.evaluate(() => localStorage.getItem('quillby.results'));
  writeFileSync(cutCsv, rejoined);
  const both = execFileSync(native, ['--report', cutCsv], {stdio: ['ignore', 'pipe', 'pipe']}).toString();
  check('results: a row after a kept last row without its line end is a line of its own', rejoined.startsWith(cut + '\n') &&
        /,"Dee",Practice,1,/.test(rejoined.split('\n')[2]) && /: 2 rows of 2 pupils\n/.test(both), rejoined + '\n' + both);
  await glued.evaluate(() => localStorage.clear());
  await glued.close();
  // Without ?results nothing is kept.
  const plain = await open(browser, base, errors);
  await run(plain, 'p Enter Enter Space');
  check('results: none kept unless asked', await plain.evaluate(() => localStorage.getItem('quillby.results')) === null);
  await plain.close();
}

// A build of its own, made from the linked files as the build makes its served folder, with
// `title` at the head of the page's title, so that a test sees which build runs, and `change`
// made to its served files afterwards (a server that went wrong): its folder and the name of
// the copy its service worker keeps.
function servedBuild(title, change = () => {}) {
  const linked = mkdtempSync(join(scratch, 'linked-'));
  cpSync(join(build, 'linked'), linked, {recursive: true});
  const index = join(linked, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<title>', `<title>${title}: `));
  const dir = join(mkdtempSync(join(scratch, 'build-')), 'web');
  execFileSync('python3', [join(source, 'hosts/web/served_build.py'), linked, dir]);
  const version = 'quillby-' + /name="quillby-build" content="([0-9a-f]+)"/.exec(readFileSync(join(dir, 'index.html'), 'utf8'))[1];
  change(dir);
  return {dir, version};
}

// The served folder `dir` holds the files of `from` alone from now on.
function serveFrom(dir, from) {
  for (const name of readdirSync(dir)) rmSync(join(dir, name));
  cpSync(from, dir, {recursive: true});
}

// A folder of its own, served from a server of its own (an origin of its own, whose service
// worker and kept copies no other part sees), holding the files of `from`.
async function site(from) {
  const dir = mkdtempSync(join(scratch, 'site-'));
  serveFrom(dir, from);
  return {dir, server: await serve(dir)};
}

// The copies the service worker keeps, as version: the names of its files.
const keptCopies = (page) => page.evaluate(async () => Object.fromEntries(await Promise.all((await caches.keys())
    .map(async (k) => [k, (await (await caches.open(k)).keys()).map((r) => r.url.split('/').pop()).sort().join(' ')]))));
// The sizes of the kept files a start needs, to tell a copy replaced.
const keptSizes = (page, version) => page.evaluate(async (v, names) => {
  const cache = await caches.open(v);
  const sizes = await Promise.all(names.split(' ').map(async (name) => `${name} ${(await (await cache.match(name))?.arrayBuffer())?.byteLength}`));
  return sizes.join(', ');
}, version, startFiles);
const startFiles = 'index.html quillby.js quillby.wasm', teacherFiles = 'quillby-check.js quillby-check.wasm';
// A list of names (as keptCopies gives them) holds each of `names`.
const holds = (list, names) => names.split(' ').every((name) => (list || '').split(' ').includes(name));

// The service worker keeps the files a start needs, and no new build is on its way in.
async function settled(page, version) {
  await page.waitForFunction(async (v) => {
    const r = await navigator.serviceWorker.getRegistration();
    const kept = (await caches.has(v)) && (await (await caches.open(v)).keys()).length >= 3;
    return r && r.active && !r.installing && !r.waiting && kept;
  }, {polling: 100, timeout: 30000}, version);
}

// The service worker looks for a new build on the server now, as the browser does at a start
// from time to time, and that is over: the new build taken, or not.
async function lookForUpdate(page) {
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !r.installing && !r.waiting;
  }, {polling: 100, timeout: 30000});
}

const titleOf = async (page) => (await page.title()).split(':')[0];

// The installed app: a first visit fetches each file a start needs once and no teacher's
// file, and keeps them; the teacher's checker is kept once it is used. With no server at all
// it starts and plays a lesson. A new build on the server is fetched whole while the kept one
// runs, keeps the checker too, and runs from the next start, also with no server.
async function offline(browser, errors) {
  const {dir, server} = await site(join(build, 'web'));
  const page = await open(browser, server.url, errors);
  await waitForInput(page);
  const version = 'quillby-' + await page.$eval('meta[name=quillby-build]', (m) => m.content);
  await settled(page, version);
  const sent = Object.entries(server.stats.files).map(([path, n]) => [path === '/' ? 'index.html' : path.slice(1), n]);
  const once = sent.filter(([name, n]) => n === statSync(join(dir, name + '.gz')).size).map(([name]) => name);
  check('offline: a first visit fetches each file once, and none of the teacher\'s nor the reading font',
        once.length === sent.length &&
        !sent.some(([name]) => name.startsWith('quillby-check') || name === 'reading-font.bin') &&
        ['index.html', 'quillby.js', 'quillby.wasm', 'sw.js'].every((name) => once.includes(name)), JSON.stringify(server.stats.files));
  check('offline: the files a start needs are kept', holds((await keptCopies(page))[version], startFiles), JSON.stringify(await keptCopies(page)));
  const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  check('offline: an installable app with its icon', manifest.icons?.[0]?.src === 'quillby.svg' && manifest.start_url === './', JSON.stringify(manifest));
  await checkerLoads(browser, server.url, errors, 'offline, with the network');
  check('offline: the checker is kept once used', holds((await keptCopies(page))[version], teacherFiles), JSON.stringify(await keptCopies(page)));
  await page.click('#font');
  await page.waitForFunction(() => quillby.readingFont, {timeout: 10000});
  check('offline: the reading font is kept once turned on', holds((await keptCopies(page))[version], 'reading-font.bin'), JSON.stringify(await keptCopies(page)));

  const next = servedBuild('New');
  serveFrom(dir, next.dir);
  await page.reload();
  await waitForInput(page);
  check('offline: the start that finds a new build runs the kept one', !(await page.title()).startsWith('New:'), await page.title());
  await lookForUpdate(page);
  await page.waitForFunction(async (v) => (await caches.keys()).join() === v, {polling: 100, timeout: 30000}, next.version);
  check('offline: the new build is kept whole, the checker with it', holds((await keptCopies(page))[next.version], `${startFiles} ${teacherFiles}`),
        JSON.stringify(await keptCopies(page)));
  await page.reload();
  check('offline: the next start runs the new build', (await page.title()).startsWith('New:'), await page.title());
  await waitForInput(page);
  await server.close();
  await page.reload();
  await run(page, 'p Enter Right Right Enter Space');
  check('offline: with no server the kept new build starts', (await page.title()).startsWith('New:'), await page.title());
  check('offline: after a reload with no server, a lesson plays', withoutTicks(await page.evaluate(() => quillby.screenText())) === withoutTicks(headless('p Enter Right Right Enter Space').dump));
  await page.close();
  await checkerLoads(browser, server.url, errors, 'offline');
}

// A server that goes wrong after the app was kept: a new build with a file that is not whole
// is not taken, the kept copies are not touched, and with no server the kept build plays.
async function badAnswers(browser, errors) {
  for (const [label, change] of [
    ['an error page with status 200 for quillby.wasm', (d) => writeFileSync(join(d, 'quillby.wasm'), '<!doctype html><title>Error</title><p>Internal error</p>\n')],
    ['quillby.js cut short', (d) => truncateSync(join(d, 'quillby.js'), 12000)],
  ]) {
    const {dir, server} = await site(join(build, 'web'));
    const page = await open(browser, server.url, errors);
    await waitForInput(page);
    const version = 'quillby-' + await page.$eval('meta[name=quillby-build]', (m) => m.content);
    await settled(page, version);
    const before = await keptSizes(page, version);
    serveFrom(dir, servedBuild('Bad', change).dir);
    await page.reload();
    await waitForInput(page);
    await lookForUpdate(page);
    const after = await keptSizes(page, version);
    const copies = Object.keys(await keptCopies(page));
    check(`bad answer, ${label}: the new build is not taken and the kept copy stays`, after === before &&
          copies.includes(version) && !(await page.title()).startsWith('Bad:'), JSON.stringify({before, after, copies}));
    await server.close();
    await page.reload();
    await run(page, 'p Enter Enter Space');
    check(`bad answer, ${label}: with no server the kept build plays`, !(await page.title()).startsWith('Bad:') &&
          withoutTicks(await page.evaluate(() => quillby.screenText())) === withoutTicks(headless('p Enter Enter Space').dump), await page.title());
    await page.close();
  }
}

// Files of two builds on the server: the page says so in words, starts nothing, and keeps
// nothing of the other build. A slow quillby.wasm right after an update: the kept build runs
// whole, and the new one from the start after it has come.
async function twoBuilds(browser, errors) {
  const older = servedBuild('Old'), newer = servedBuild('New');
  for (const [label, name] of [['quillby.wasm of the build before', 'quillby.wasm'], ['index.html of the build before', 'index.html']]) {
    const mixed = mkdtempSync(join(scratch, 'mixed-'));
    cpSync(newer.dir, mixed, {recursive: true});
    cpSync(join(older.dir, name), join(mixed, name));
    const {server} = await site(mixed);
    const page = await open(browser, server.url, []);
    await page.waitForFunction(() => window.quillby && quillby.endedStatus !== null, {timeout: 20000});
    const shown = await page.evaluate(() => ({text: document.getElementById('ended-text').textContent, frames: quillby.frames}));
    const kept = Object.values(await keptCopies(page)).join(' ');
    check(`two builds, ${label}: said in words, nothing started or kept of it`, /two builds/.test(shown.text) && shown.text.includes(name) &&
          shown.frames === 0 && !kept.includes(name), JSON.stringify({shown, kept}));
    await page.close();
    await server.close();
  }
  const {dir, server} = await site(older.dir);
  const page = await open(browser, server.url, errors);
  await waitForInput(page);
  await settled(page, older.version);
  serveFrom(dir, newer.dir);
  server.slow['/quillby.wasm'] = 5000;
  await page.reload();
  const update = lookForUpdate(page);
  await run(page, 'p Enter Enter Space');
  check('two builds, a slow quillby.wasm after an update: the kept build runs whole', await titleOf(page) === 'Old' &&
        withoutTicks(await page.evaluate(() => quillby.screenText())) === withoutTicks(headless('p Enter Enter Space').dump), await page.title());
  await update;
  await page.waitForFunction(async (v) => (await caches.keys()).join() === v, {polling: 100, timeout: 30000}, newer.version);
  await page.reload();
  await run(page, 'p Enter Enter Space');
  check('two builds, a slow quillby.wasm after an update: the next start runs the new build whole', await titleOf(page) === 'New' &&
        withoutTicks(await page.evaluate(() => quillby.screenText())) === withoutTicks(headless('p Enter Enter Space').dump), await page.title());
  await page.close();
  await server.close();
}

// A served folder that lacks the program's WebAssembly: the page says that it could not start.
async function missingWasm(browser) {
  const dir = mkdtempSync(join(scratch, 'served-'));
  for (const name of ['index.html', 'quillby.js']) cpSync(join(build, 'web', name), join(dir, name));
  const broken = await serve(dir);
  const page = await open(browser, broken.url, []);
  await page.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 10000});
  const text = await page.$eval('#ended-text', (e) => e.textContent);
  check('page: a missing WebAssembly file is said in the page', /could not start.*wasm/.test(text), text);
  await page.close();
  await broken.close();
}

// The reading font's file missing on the server: the page asking for it starts all the same, in
// the PC's letters, and says why.
async function missingFont(browser) {
  const dir = mkdtempSync(join(scratch, 'served-'));
  for (const name of ['index.html', 'quillby.js', 'quillby.wasm']) cpSync(join(build, 'web', name), join(dir, name));
  const broken = await serve(dir);
  const page = await open(browser, broken.url + '?font=reading', []);
  await waitForInput(page);
  const text = await page.$eval('#font-state', (e) => (e.hidden ? '' : e.textContent));
  check('page: a missing reading font is said in the page, the PC\'s letters shown',
        /reading font could not be loaded \(status 404\)/.test(text) && await samePicture(page, headless('', []).png) === '', text);
  await page.close();
  await broken.close();
}

// Clicks faster than the program acts on them (a letter changed sounds for a fifth of a
// second): twenty letters clicked in 0.7 s all change, with their sounds, as they do when the
// headless host hands over one click at a time.
async function fastClicks(browser, base, errors) {
  const page = await open(browser, base, errors);
  await run(page, 'p Enter');
  const letters = [0, 4, 8, 11, 16, 19, 22, 25, 1, 5, 9, 12, 17, 20, 23, 26, 2, 6, 13, 24]; // on row 9
  const box = await (await page.$('#screen')).boundingBox();
  const begun = performance.now();
  for (const col of letters) {
    await page.mouse.click(box.x + (col + 0.5) * box.width / 40, box.y + 9.5 * box.height / 25);
    await new Promise((r) => setTimeout(r, 20));
  }
  const took = performance.now() - begun;
  await waitForInput(page);
  const expected = headless('p Enter ' + letters.map((col) => `click:${col},9`).join(' '));
  const dump = withoutTicks(await page.evaluate(() => quillby.screenText()));
  check(`clicks: 20 in ${(took / 1000).toFixed(1)} s change every letter`, dump === withoutTicks(expected.dump), diff(withoutTicks(expected.dump), dump));
  const want = toneLengths(expected.tones), got = toneLengths(await page.evaluate(() => quillby.tones));
  check('clicks: each letter\'s sound, as natively, never shorter', sameTonesServedLate(want, got, 5),
        `  expected ${want.join(', ')}\n  actual   ${got.join(', ')}`);
  await page.close();
}

// The speaker's tone, rendered offline: its pitch, its harmonics against the fundamental (the
// square wave's third is 9.5 dB down, its fifth 14 dB), its peak at the default volume, and
// silence when it stops.
async function speakerPitch(browser, base, errors) {
  const page = await open(browser, base, errors);
  await waitForInput(page);
  const result = await page.evaluate(async () => {
    const render = async (hz) => {
      const audio = new OfflineAudioContext(1, 44100, 44100);
      quillby.makeSpeaker(audio).set(hz);
      const samples = (await audio.startRendering()).getChannelData(0);
      let rises = 0, peak = 0;
      for (let i = 441; i < samples.length; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) ++rises;
        peak = Math.max(peak, Math.abs(samples[i]));
      }
      // The amplitude of harmonic n over the samples after the fade in.
      const amplitude = (n) => {
        let re = 0, im = 0;
        for (let i = 441; i < samples.length; ++i) {
          const w = 2 * Math.PI * hz * n * i / 44100;
          re += samples[i] * Math.cos(w);
          im += samples[i] * Math.sin(w);
        }
        return Math.hypot(re, im);
      };
      const dB = (n) => 20 * Math.log10(amplitude(n) / amplitude(1));
      return {hz: Math.round(rises * 44100 / (samples.length - 441)), peak,
              h3: dB(3), h5: dB(5), h7: dB(7), level: quillby.levelOf(60)};
    };
    return {a: await render(440), b: await render(1193182 / 2711 | 0), c: await render(1024), off: await render(0)};
  });
  check('speaker: 440 Hz', Math.abs(result.a.hz - 440) <= 1, JSON.stringify(result.a));
  check('speaker: 440 Hz from the PIT divisor 2711', Math.abs(result.b.hz - 440) <= 1, JSON.stringify(result.b));
  check('speaker: silent at 0', result.off.peak === 0, JSON.stringify(result.off));
  const c = result.c;
  check('speaker: soft harmonics', Math.abs(c.h3 + 19.1) < 1 && Math.abs(c.h5 + 28) < 1 && c.h7 < -50, JSON.stringify(c));
  check('speaker: the default volume\'s peak', Math.abs(c.peak - c.level) < 0.01 * c.level + 0.002 && c.level < 0.07, JSON.stringify(c));
  await page.close();
}

// The browser's speech, stubbed before the page loads: it keeps what it is asked to say, and
// fires each word's boundary 60 ms after the one before, then the end.
function stubSpeech() {
  window.spoken = [];
  window.cancels = 0;
  let timers = [], current = null;
  const synth = {
    getVoices: () => [{name: 'a voice of France', lang: 'fr-FR'}, {name: 'an American voice', lang: 'en-US'}, {name: 'a British voice', lang: 'en_GB'}],
    cancel() {
      ++window.cancels;
      for (const t of timers) clearTimeout(t);
      timers = [];
      const u = current;
      current = null;
      if (u) u.onerror({error: 'interrupted'});
    },
    speak(u) {
      window.spoken.push({text: u.text, rate: u.rate, lang: u.lang, voice: u.voice && u.voice.name});
      current = u;
      let at = 0;
      for (const m of u.text.matchAll(/\S+/g)) {
        timers.push(setTimeout(() => u.onboundary({name: 'word', charIndex: m.index}), at));
        at += 60;
      }
      timers.push(setTimeout(() => { current = null; u.onend({}); }, at));
    },
  };
  Object.defineProperty(window, 'speechSynthesis', {value: synth, configurable: true});
  window.SpeechSynthesisUtterance = class { constructor(text) { this.text = text; } };
}

function noSpeech() {
  Object.defineProperty(window, 'speechSynthesis', {value: undefined, configurable: true});
}

// A speech engine that lists a voice, and throws when it is asked to speak or to stop.
function throwingSpeech() {
  window.spoken = [];
  const synth = {
    getVoices: () => [{name: 'test voice', lang: 'en-GB'}],
    cancel() { throw new Error('the engine broke'); },
    speak() { throw new Error('the engine broke'); },
  };
  Object.defineProperty(window, 'speechSynthesis', {value: synth, configurable: true});
  window.SpeechSynthesisUtterance = class { constructor(text) { this.text = text; } };
}

// The words the headless host reads for a script, from its speech log.
function spokenNatively(keys, flags = [], lessons = 'LESSONS') {
  const dir = mkdtempSync(join(scratch, 'speech-'));
  const log = join(dir, 'speech.txt');
  execFileSync(native, ['--headless', '--lessons', join(source, lessons), '--keys', keys,
                        '--speech-log', log, ...flags]);
  return readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => line.split(' ').slice(2).join(' '));
}

const rowOf = (dump, r) => dump.split('\n')[r];

// R reads through the browser's speech: the words asked for are the headless host's, each
// word is marked as its boundary comes, and the screen is as it was after the last one; R
// again stops it. Without speech, or with ?quiet, the prompt row says so.
async function speechCalls(browser, base, errors) {
  const page = await browser.newPage();
  watch(page, errors);
  await page.evaluateOnNewDocument(stubSpeech);
  await page.goto(base);
  await run(page, 'l Enter');
  const before = withoutTicks(await page.evaluate(() => quillby.screenText()));
  await page.keyboard.press('r');
  await page.waitForFunction((b) => quillby.screenText().replace(/ticks: \d+\n$/, '') !== b, {timeout: 10000}, before);
  const marked = withoutTicks(await page.evaluate(() => quillby.screenText()));
  const text = (d) => d.split('\n').slice(0, 25).join('\n');
  check('speech: the marked word changes colours only', text(marked) === text(before) && marked !== before);
  await page.waitForFunction((b) => quillby.screenText().replace(/ticks: \d+\n$/, '') === b, {timeout: 20000}, before);
  const spoken = await page.evaluate(() => window.spoken);
  const want = spokenNatively('l Enter r wait:60000').join(' ');
  check('speech: the rule and examples are asked for in one utterance, as natively',
        spoken.length === 1 && spoken[0].text === want && spoken[0].rate === 1, JSON.stringify(spoken) + '\n  expected ' + want);
  check('speech: the built-in lessons in an American voice', spoken[0].lang === 'en-US' && spoken[0].voice === 'an American voice', JSON.stringify(spoken[0]));
  await page.keyboard.press('r');
  await page.waitForFunction((b) => quillby.screenText().replace(/ticks: \d+\n$/, '') !== b, {timeout: 10000}, before);
  await page.keyboard.press('r');
  await page.waitForFunction((b) => quillby.screenText().replace(/ticks: \d+\n$/, '') === b, {timeout: 10000}, before);
  const stopped = await page.evaluate(() => ({spoken: window.spoken.length, cancels: window.cancels}));
  check('speech: R again stops the voice and puts the screen back', stopped.spoken === 2 && stopped.cancels >= 2, JSON.stringify(stopped));
  await page.close();

  // The British lessons in a British voice.
  const uk = await browser.newPage();
  watch(uk, errors);
  await uk.evaluateOnNewDocument(stubSpeech);
  await uk.goto(base + '?lessons=uk');
  await run(uk, 'l Down Down Down Down Enter r');
  await uk.waitForFunction(() => window.spoken.length > 0, {timeout: 10000});
  const british = await uk.evaluate(() => window.spoken[0]);
  const wantUk = spokenNatively('l Down Down Down Down Enter r wait:60000', [], 'LESSONS-UK').join(' ');
  check('speech: the British lessons in a British voice, their words as natively',
        british.lang === 'en-GB' && british.voice === 'a British voice' && british.text === wantUk, JSON.stringify(british) + '\n  expected ' + wantUk);
  await uk.close();

  // Headless chromium has the speech API and no voice at all: its own speech is used there.
  const chromiums = () => {};
  const afterNotice = withoutTicks(headless('p Enter Space').dump);
  for (const [label, setup, query, say] of [
    ['a browser without speech', noSpeech, '', 'No voice is installed to read aloud'],
    ['a browser whose speech has no voice', chromiums, '', 'No voice is installed to read aloud'],
    ['a speech engine that throws', throwingSpeech, '', 'No voice is installed to read aloud'],
    ['?quiet', stubSpeech, '?quiet', 'Reading aloud is off'],
    ['?no-speech', stubSpeech, '?no-speech', 'Reading aloud is off'],
  ]) {
    const p = await browser.newPage();
    watch(p, errors);
    await p.evaluateOnNewDocument(setup);
    await p.goto(base + query);
    await run(p, 'p Enter r');
    const row = rowOf(await p.evaluate(() => quillby.screenText()), 23).trim();
    const asked = await p.evaluate(() => (window.spoken || []).length);
    check(`speech: ${label}: the prompt row says so and nothing is said`, row === say && asked === 0, `  row 23: ${row}, ${asked} utterances`);
    // The program goes on: the next key does what it does.
    await run(p, 'Space');
    const next = withoutTicks(await p.evaluate(() => quillby.screenText()));
    check(`speech: ${label}: the next key is taken`, next === afterNotice, diff(afterNotice, next));
    await p.close();
  }
}

// The names and text of an element and everything in it, as the accessibility tree has them.
async function accessibleText(page, selector) {
  const root = await page.$(selector);
  const node = await page.accessibility.snapshot({root, interestingOnly: false});
  const out = [];
  const walk = (n) => {
    if (!n) return;
    if (n.role === 'StaticText' && n.name) out.push(n.name);
    for (const c of n.children || []) walk(c);
  };
  walk(node);
  return {role: node?.role, text: out.join('\n')};
}

// The hidden text copy, as a screen reader finds it: every row of the screen, the cursor's
// letter and place, and what changed in a polite live region.
async function screenCopy(browser, base, errors) {
  const page = await open(browser, base, errors);
  await run(page, 'p Enter');
  const dump = headless('p Enter').dump;
  const rows = dump.split('\n').slice(0, 25).map((r) => r.trimEnd()).filter((r) => r !== '');
  await page.waitForFunction(() => document.getElementById('screen-news').textContent.includes('Practice'), {timeout: 10000});
  const copy = await accessibleText(page, '#screen-copy');
  const missing = rows.filter((r) => !copy.text.includes(r));
  check('screen copy: every row of the screen is in the accessibility tree', missing.length === 0, '  missing: ' + missing.join(' | '));
  // The cursor: the one blinking cell of the dump.
  const attrs = dump.split('\n').slice(26, 51);
  let cursor = '';
  attrs.forEach((line, r) => {
    for (let c = 0; c < 40; ++c) {
      if (parseInt(line.substr(2 * c, 2), 16) & 0x80)
        cursor = `Cursor on ${[...dump.split('\n')[r]][c]}, row ${r + 1}, column ${c + 1}`;
    }
  });
  const shown = await accessibleText(page, '#screen-cursor');
  check('screen copy: the cursor\'s letter and place', cursor !== '' && shown.text === cursor, `  ${shown.text} / expected ${cursor}`);
  const news = await page.evaluate(() => {
    const e = document.getElementById('screen-news');
    return {live: e.getAttribute('aria-live'), role: e.getAttribute('role')};
  });
  const newsTree = await accessibleText(page, '#screen-news');
  check('screen copy: a new screen is announced politely', news.live === 'polite' && newsTree.role === 'status' &&
        /Practice\s+\(1 of/.test(newsTree.text), JSON.stringify(news) + ' ' + newsTree.text.slice(0, 200));
  await page.keyboard.press('Space');
  await waitForInput(page);
  await page.waitForFunction(() => document.getElementById('screen-news').textContent.includes('Your score is'), {timeout: 10000});
  const score = await accessibleText(page, '#screen-news');
  check('screen copy: the score is announced', /Your score is \d+%/.test(score.text) && !score.text.includes('Rule'), score.text);
  // While the box is up, the copy is the box's text alone: no frame, no piece of the page.
  const boxCopy = await accessibleText(page, '#screen-copy');
  check('screen copy: a box reads as its text alone', /^Your score is \d+%\nYou have \d+ more to capitalize\.\nPress any key to continue$/.test(boxCopy.text.trim()), boxCopy.text);
  await page.keyboard.press('x');
  await waitForInput(page);
  await page.waitForFunction(() => !document.getElementById('screen-copy').textContent.includes('Your score'), {timeout: 10000});
  const pageAgain = await accessibleText(page, '#screen-copy');
  const glyphs = pageAgain.text.match(/[\u2500-\u259f]/g);
  check('screen copy: the page again, with no frame or bar glyph', !glyphs && pageAgain.text.includes('Rule'), pageAgain.text);
  await page.close();
}

// The served folder's compressed copies are of the files beside them, and every file has one.
function precompressed() {
  const names = readdirSync(join(build, 'web'));
  const stale = names.filter((n) => !n.endsWith('.gz')).filter((n) => !names.includes(n + '.gz') ||
      !gunzipSync(readFileSync(join(build, 'web', n + '.gz'))).equals(readFileSync(join(build, 'web', n))));
  check('served: each file\'s .gz holds the file', stale.length === 0, stale.join(' '));
}

precompressed();
const server = await serve(join(build, 'web'));
const {browser, close} = await launch();
const errors = [];
try {
  const fileUrl = pathToFileURL(join(build, 'quillby.html')).href;
  // A part that gets stuck fails with what it was doing, and the rest still run.
  const start = performance.now();
  const part = async (label, f) => {
    if (only && !only.test(label)) return;
    const begun = performance.now();
    try {
      await f();
    } catch (e) {
      check(label, false, '  ' + e.message);
    }
    const s = (t) => ((t - start) / 1000).toFixed(1);
    console.log(`${label}: ${s(begun)} s to ${s(performance.now())} s`);
  };
  // Each part has a page of its own and waits on what its page shows, never on the clock, so
  // the key scripts run four pages at a time (the program's own pauses are most of the time).
  // A picture of a page and full screen need the page in front: those parts run alone.
  const together = [], alone = [];
  for (const c of cases) {
    const list = c.png ? alone : together;
    list.push([`served: ${c.name}`, () => scriptCase(browser, server.url, c, errors)]);
    if (c.file) list.push([`file: ${c.name}`, () => scriptCase(browser, fileUrl, c, errors)]);
  }
  together.push(['speaker', () => speakerPitch(browser, server.url, errors)]);
  together.push(['fast clicks', () => fastClicks(browser, server.url, errors)]);
  together.push(['speech', () => speechCalls(browser, server.url, errors)]);
  together.push(['screen copy', () => screenCopy(browser, server.url, errors)]);
  together.push(['file: the checker', () => checkerLoads(browser, fileUrl, errors, 'file')]);
  together.push(['missing WebAssembly file', () => missingWasm(browser)]);
  alone.push(['missing reading font', () => missingFont(browser)]);
  together.push(['links that lead nowhere and refused values', () => badLinks(browser, server.url)]);
  // Each on a server of its own, whose service worker and kept copies no other part sees.
  together.push(['offline', () => offline(browser, errors)]);
  together.push(['bad answers', () => badAnswers(browser, errors)]);
  together.push(['two builds', () => twoBuilds(browser, errors)]);
  alone.push(['picture sizes, served', () => pictureSizes(browser, server.url, errors)]);
  alone.push(['picture sizes, file', () => pictureSizes(browser, fileUrl, errors)]);
  alone.push(['switches, served', () => switches(browser, server.url, errors)]);
  alone.push(['page controls, served', () => pageControls(browser, server.url, errors)]);
  alone.push(['page controls, file', () => pageControls(browser, fileUrl, errors)]);
  const worker = async () => {
    for (let next; (next = together.shift());) await part(...next);
  };
  await Promise.all([worker(), worker(), worker(), worker()]);
  for (const next of alone) await part(...next);
  // The teacher's lessons live in the browser's storage, which every page of an origin shares.
  await part('teacher\'s lessons', () => teacherLessons(browser, server.url, errors));
  await part('results in the browser', () => browserResults(browser, server.url, errors));
  check('no console errors or warnings, no failed requests', errors.length === 0, errors.join('\n'));
} finally {
  await close();
  await server.close();
  rmSync(scratch, {recursive: true, force: true});
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
