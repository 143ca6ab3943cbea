// The web build in headless chromium against the headless host: for each key script, the
// screen the page reports equals the headless host's --dump (all but the tick count, which
// follows real time in a browser), the speaker's changes equal its --sound-log (each tone and
// how many ticks it lasts), and one picture of the canvas equals --png. Served from
// 127.0.0.1 and opened from file://; then a teacher's lessons, the page's controls, and the
// speaker's pitch.
//
// Usage: node web_test.mjs --build BUILD_WEB --native QUILLBY --source SOURCE_DIR
import {execFileSync} from 'node:child_process';
import {cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {launch, run, waitForInput} from './browser.mjs';
import {serve} from './serve.mjs';

const arg = (name) => {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) throw new Error(`usage: web_test.mjs --build DIR --native BIN --source DIR (no ${name})`);
  return resolve(process.argv[i + 1]);
};
const build = arg('--build'), native = arg('--native'), source = arg('--source');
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
  // A touch screen alone: taps (as clicks for the headless host) choose, change a letter each,
  // ask for the score and go back on the action row.
  {name: 'touch: Practice finished and left by taps', keys: 'tap:16,0 tap:7,3 tap:0,9 tap:16,9 tap:17,24 tap:20,12 tap:28,24', touch: true},
  {name: 'touch: Learn chosen and a paragraph done by taps', keys: 'tap:8,0 tap:7,3 tap:8,20 tap:0,9 tap:16,9', touch: true},
  {name: 'touch: Apply scored and left by taps', keys: 'tap:28,0 tap:7,4 tap:0,1 tap:16,24 tap:20,12 tap:26,24', touch: true},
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

async function samePicture(page, expectedPng) {
  const shot = await (await page.$('#screen')).screenshot({type: 'png'});
  return page.evaluate(async (a, b) => {
    const pixels = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return {w: bitmap.width, h: bitmap.height, data: g.getImageData(0, 0, bitmap.width, bitmap.height).data};
    };
    const x = await pixels(a), y = await pixels(b);
    if (x.w !== y.w || x.h !== y.h) return `size ${y.w}x${y.h}, expected ${x.w}x${x.h}`;
    let different = 0;
    for (let i = 0; i < x.data.length; ++i) if (x.data[i] !== y.data[i]) ++different;
    return different ? `${different} channel values differ` : '';
  }, expectedPng.toString('base64'), Buffer.from(shot).toString('base64'));
}

async function scriptCase(browser, base, c, errors) {
  const label = `${c.name} [${base.startsWith('file:') ? 'file' : 'served'}] (keys: ${c.keys || 'none'})`;
  const expected = headless(c.keys.replace(/\btap:/g, 'click:'), c.flags);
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
    await (await page.$('#pick-files')).uploadFile(...names.map((n) => join(fixtures, dir, n)));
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
  await page.close();
}

async function pageControls(browser, base, errors) {
  const page = await open(browser, base, errors);
  await waitForInput(page);
  // The browser's own use of the program's keys is stopped while the screen has the focus;
  // Tab still moves the focus on, so the page works from the keyboard alone.
  const prevented = await page.evaluate(() => {
    const out = {};
    for (const [key, code, ctrlKey] of [['F5', 'F5', false], ['Home', 'Home', false], ['ArrowLeft', 'ArrowLeft', true], ['Tab', 'Tab', false], ['F12', 'F12', false]]) {
      const e = new KeyboardEvent('keydown', {key, code, ctrlKey, bubbles: true, cancelable: true});
      document.getElementById('screen').dispatchEvent(e);
      out[(ctrlKey ? 'Ctrl+' : '') + key] = e.defaultPrevented;
    }
    return out;
  });
  check('page: F5, Home and Ctrl+Left stopped; Tab and F12 left to the browser',
        JSON.stringify(prevented) === JSON.stringify({F5: true, Home: true, 'Ctrl+ArrowLeft': true, Tab: false, F12: false}), JSON.stringify(prevented));
  await page.focus('#screen');
  const order = [];
  for (let i = 0; i < 5; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
  }
  check('page: Tab reaches the controls from the screen', order.join(' ') === 'fullscreen sound pick-folder pick-files built-in', order.join(' '));
  // Full screen: the picture scaled by a whole number to the screen, and back.
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.getElementById('fullscreen').textContent === 'Leave full screen', {timeout: 5000});
  const full = await page.evaluate(() => ({element: document.fullscreenElement.id,
    width: parseFloat(document.getElementById('screen').style.width), screen: window.innerWidth,
    label: document.getElementById('fullscreen').textContent}));
  check('page: full screen shows the stage at a whole scale', full.element === 'stage' &&
        full.width % 640 === 0 && full.width <= full.screen && /Leave/.test(full.label), JSON.stringify(full));
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null, {timeout: 5000});
  // At 200% zoom a 1280-pixel window is 640 CSS pixels wide: nothing may stick out sideways.
  await page.setViewport({width: 640, height: 400, deviceScaleFactor: 2});
  const wide = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  check('page: readable at 200% zoom without scrolling sideways', wide <= 0, `${wide} px too wide`);
  // Quit: the "ended" screen, and a button that starts again.
  await page.setViewport({width: 1024, height: 768});
  await page.focus('#screen');
  await run(page, '');
  await page.keyboard.press('q');
  await page.waitForFunction(() => quillby.endedStatus !== null, {timeout: 30000});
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

// A served folder that lacks its lessons' data file: the page says that it could not start.
async function missingData(browser) {
  const dir = mkdtempSync(join(scratch, 'served-'));
  for (const name of ['index.html', 'quillby.js', 'quillby.wasm']) cpSync(join(build, 'web', name), join(dir, name));
  const broken = await serve(dir);
  const page = await open(browser, broken.url, []);
  await page.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 10000});
  const text = await page.$eval('#ended-text', (e) => e.textContent);
  check('page: a missing data file is said in the page', /could not start.*quillby\.data/.test(text), text);
  await page.close();
  await broken.close();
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
      Module.makeSpeaker(audio).set(hz);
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
              h3: dB(3), h5: dB(5), h7: dB(7), level: Module.levelOf(60)};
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

const server = await serve(join(build, 'web'));
const {browser, close} = await launch();
const errors = [];
try {
  const fileUrl = pathToFileURL(join(build, 'quillby.html')).href;
  // A part that gets stuck fails with what it was doing, and the rest still run.
  const start = performance.now();
  const part = async (label, f) => {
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
  together.push(['missing data file', () => missingData(browser)]);
  alone.push(['page controls, served', () => pageControls(browser, server.url, errors)]);
  alone.push(['page controls, file', () => pageControls(browser, fileUrl, errors)]);
  const worker = async () => {
    for (let next; (next = together.shift());) await part(...next);
  };
  await Promise.all([worker(), worker(), worker(), worker()]);
  for (const next of alone) await part(...next);
  // The teacher's lessons live in the browser's storage, which every page of an origin shares.
  await part('teacher\'s lessons', () => teacherLessons(browser, server.url, errors));
  check('no console errors or warnings, no failed requests', errors.length === 0, errors.join('\n'));
} finally {
  await close();
  await server.close();
  rmSync(scratch, {recursive: true, force: true});
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
