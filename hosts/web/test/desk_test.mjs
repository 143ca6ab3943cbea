// The teacher's desk (teacher.html) in headless chromium, driven as a teacher drives it, against
// the native program: the checker's findings as the teacher types equal --check's on the same
// bytes, each line's part, undo and redo, the preview of the pupil's screen equal to the
// headless host's --dump and --png of the same screen, trying a lesson in the pupil's page, the
// downloads byte for byte, the package equal to scripts/scorm.sh's and working as a lesson, the
// report and the class view equal to --report and --report --html, the worksheets equal to
// --worksheet --html, the folder for the pupils used only when it checks clean, and files that
// are no lesson at all.
//
// Usage: node desk_test.mjs --build BUILD_WEB --native QUILLBY --source SOURCE_DIR
import {execFileSync, spawnSync} from 'node:child_process';
import {cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {launch, waitForInput} from './browser.mjs';
import {serve} from './serve.mjs';

const arg = (name) => {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) throw new Error(`usage: desk_test.mjs --build DIR --native BIN --source DIR (no ${name})`);
  return resolve(process.argv[i + 1]);
};
const build = arg('--build'), native = arg('--native'), source = arg('--source');
const scratch = mkdtempSync(join(build, 'desk-test-'));
const fixtures = join(source, 'tests/fixtures/desk');
const results = join(source, 'tests/fixtures/results');

let failures = 0, passes = 0;
function check(label, ok, detail = '') {
  if (ok) {
    ++passes;
    return;
  }
  ++failures;
  console.log(`FAIL ${label}${detail ? "\n  " + String(detail).split("\n").slice(0, 80).join("\n  ") : ""}`);
}
// Two texts, and where they first differ.
function same(label, actual, expected) {
  const a = String(actual).split('\n'), e = String(expected).split('\n');
  let i = 0;
  while (i < a.length && a[i] === e[i]) ++i;
  check(label, actual === expected, `first difference at line ${i + 1}:\n  expected |${e[i]}|\n  actual   |${a[i]}|`);
}

// ---- the native program on the same files ----

// The built-in lessons with `files` (name to bytes or text) over them, in a folder of their own.
function lessonsWith(files) {
  const dir = mkdtempSync(join(scratch, 'lessons-'));
  cpSync(join(source, 'LESSONS'), dir, {recursive: true});
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  return dir;
}
const run = (args) => execFileSync(native, args, {encoding: 'utf8'});
// --check's findings about one file, as the desk lists them: "Line N: severity: message".
function nativeFindings(name, bytes) {
  const dir = lessonsWith({[name]: bytes});
  let out;
  try {
    out = run(['--check', dir]);
  } catch (e) {
    out = e.stdout;
  }
  const prefix = `${dir}/${name}:`;
  return out.split('\n').filter((l) => l.startsWith(prefix) && /^\d+: /.test(l.slice(prefix.length)))
      .map((l) => {
        const m = /^(\d+): (error|warning): (.*)$/.exec(l.slice(prefix.length));
        return `Line ${m[1]}: ${m[2]}: ${m[3]}`;
      });
}
function headless(dir, start, keys) {
  const out = mkdtempSync(join(scratch, 'headless-'));
  run(['--headless', '--lessons', dir, '--start', start, '--keys', keys, '--dump', join(out, 'dump.txt'),
       '--png', join(out, 'screen.png')]);
  return {dump: readFileSync(join(out, 'dump.txt'), 'utf8'), png: readFileSync(join(out, 'screen.png'))};
}
const withoutTicks = (dump) => dump.replace(/^ticks: \d+\n$/m, '');

// ---- the page ----

const server = await serve(join(build, 'web'));
const {browser, close} = await launch();
const errors = [];
const downloads = mkdtempSync(join(scratch, 'downloads-'));
let answer = 'accept'; // what the teacher answers to the page's questions
let asked = [];

async function openDesk(url = server.url + 'teacher.html') {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 900});
  // Steady, as the headless host's pictures are: no blink phase to wait for.
  await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('dialog', async (d) => {
    asked.push(d.message());
    if (answer === 'accept') await d.accept();
    else await d.dismiss();
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.goto(url);
  await page.waitForFunction(() => !!window.quillbyDesk);
  await page.evaluate(() => quillbyDesk.state.ready);
  return page;
}
const textOf = (page, id) => page.$eval('#' + id, (e) => e.textContent);
const editorText = (page) => page.$eval('#text', (e) => e.value);
const findings = (page) => page.$$eval('#findings-list button', (b) => b.map((x) => x.textContent));
// After a change, the check runs at the next frame.
const settled = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
async function openFromDisk(page, path) {
  await (await page.$('#open-disk')).uploadFile(path);
  await page.waitForFunction(() => /Editing|kept as it was/.test(document.getElementById('editor-state').textContent));
  await settled(page);
}
// Selects line `n` of the editor, as a teacher does with the mouse or Shift+arrows.
async function selectLine(page, n) {
  await page.$eval('#text', (area, line) => {
    const lines = area.value.split('\n');
    const at = lines.slice(0, line - 1).reduce((sum, l) => sum + l.length + 1, 0);
    area.focus();
    area.setSelectionRange(at, at + lines[line - 1].length);
  }, n);
}
// What the teacher types over the selection: the browser's own insertion, as from the keyboard
// or a paste.
const insert = (page, text) => page.evaluate((t) => document.execCommand('insertText', false, t), text);
async function waitForDownload(name) {
  const path = join(downloads, name);
  for (let i = 0; i < 200 && !(existsSync(path) && readdirSync(downloads).every((f) => !f.endsWith('.crdownload'))); ++i)
    await new Promise((r) => setTimeout(r, 50));
  return existsSync(path) ? readFileSync(path) : null;
}
const today = () => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
async function previewOf(page, screen) {
  if (screen) await page.select('#preview-screen', screen);
  await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
  await page.evaluate(() => quillbyDesk.state.previewDone);
  await page.waitForFunction(() => !quillbyDesk.state.previewRunning);
  return page.evaluate(() => ({dump: quillbyDesk.state.previewDump, state: document.getElementById('preview-state').textContent}));
}
// The canvas against a --png picture, pixel by pixel.
async function samePicture(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    c.getContext('2d').drawImage(bitmap, 0, 0);
    const want = c.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
    const canvas = document.getElementById('preview');
    if (canvas.width !== bitmap.width || canvas.height !== bitmap.height) return `size ${canvas.width}x${canvas.height}`;
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let different = 0;
    for (let i = 0; i < want.length; ++i) if (want[i] !== got[i]) ++different;
    return different ? `${different} channel values differ` : '';
  }, png.toString('base64'));
}

try {
  const page = await openDesk();
  check('desk: it starts', /ready/.test(await textOf(page, 'desk-state')), await textOf(page, 'desk-state'));

  // ---- the editor: a file from the computer, its parts, the findings as the teacher types ----

  const lesson = readFileSync(join(fixtures, 'LEARN.1'));
  await openFromDisk(page, join(fixtures, 'LEARN.1'));
  same('editor: the file opened as it is', await editorText(page), lesson.toString());
  const parts = (await textOf(page, 'gutter')).split('\n').map((l) => l.slice(4).trim());
  const wantParts = ['heading (not shown)', 'rule', 'rule', 'empty line', 'Examples line (not shown)',
    'example group 1', 'empty line', 'example group 2', 'empty line', 'Practice line',
    'practice paragraph 1', 'practice paragraph 1', 'empty line', 'practice paragraph 2', 'empty line', 'End line',
    '', '']; // the line after the last line end, where the text cursor can go, has no part
  same('editor: each line\'s part', parts.join('|'), wantParts.join('|'));
  check('editor: a clean file has no findings', (await findings(page)).length === 0 && /0 errors, 0 warnings/.test(await textOf(page, 'findings-count')),
        await textOf(page, 'findings-count'));

  // Typed from the keyboard: a rule line too long, found at its line as --check finds it.
  await selectLine(page, 3);
  await page.keyboard.press('End');
  await page.keyboard.type(' And the word I is always big, too.');
  await settled(page);
  let typed = await editorText(page);
  same('editor: typing gives --check\'s findings', (await findings(page)).join('\n'), nativeFindings('LEARN.1', typed).join('\n'));
  check('editor: the typing found something', (await findings(page)).some((f) => f.startsWith('Line 3: error')), (await findings(page)).join('\n'));
  check('editor: the line under the cursor says its part and finding', /^Line 3 of 17: rule\. error: /.test(await textOf(page, 'line-part')), await textOf(page, 'line-part'));
  check('editor: the gutter marks the line', (await textOf(page, 'gutter')).split('\n')[2].startsWith('\u2716'), (await textOf(page, 'gutter')).split('\n')[2]);

  // Undo and redo, by the keys and by the buttons.
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  await settled(page);
  same('editor: Ctrl+Z undoes the typing', await editorText(page), lesson.toString());
  await page.keyboard.down('Control');
  await page.keyboard.press('y');
  await page.keyboard.up('Control');
  same('editor: Ctrl+Y does it again', await editorText(page), typed);
  await page.click('#undo');
  same('editor: the Undo button', await editorText(page), lesson.toString());
  await page.click('#redo');
  same('editor: the Redo button', await editorText(page), typed);
  await page.click('#undo');
  await settled(page);

  // Slips of every kind of part, each through the same checker as --check.
  const slips = [
    {label: 'no End', line: 16, text: 'The end'},
    {label: 'a control character', line: 11, text: 'The cat\u0007 naps.'},
    {label: 'a capital in an example not marked', line: 6, text: 'The dog runs to Ohio.'},
    {label: 'a small sentence start', line: 14, text: 'birds sing.'},
    {label: 'no empty line before Practice', line: 9, text: 'We play too.'},
  ];
  for (const s of slips) {
    await selectLine(page, s.line);
    await insert(page, s.text);
    await settled(page);
    const now = await editorText(page);
    const want = nativeFindings('LEARN.1', now);
    same(`editor: ${s.label}: the findings`, (await findings(page)).join('\n'), want.join('\n'));
    check(`editor: ${s.label}: found`, want.length > 0, now);
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await settled(page);
  }
  same('editor: every slip undone', await editorText(page), lesson.toString());

  // ---- the preview: the program's own screen on the headless host ----

  const article = readFileSync(join(fixtures, 'APPLY.1'));
  const dir = lessonsWith({'LEARN.1': lesson, 'APPLY.1': article});
  const screens = [
    {label: 'Learn: the rule page', screen: '2:0', start: 'learn:1', keys: ''},
    {label: 'Learn: guided paragraph 2', screen: '2:2', start: 'learn:1', keys: 'Enter Home Enter Down Home Enter'},
    {label: 'Practice: paragraph 1', screen: '3:1', start: 'practice:1', keys: ''},
    {label: 'Practice: paragraph 2', screen: '3:2', start: 'practice:1', keys: 'Home Enter Down Home Enter Space Enter'},
  ];
  for (const s of screens) {
    const got = await previewOf(page, s.screen);
    const want = headless(dir, s.start, s.keys);
    same(`preview: ${s.label}: the screen`, got.dump, want.dump);
    const picture = await samePicture(page, want.png);
    check(`preview: ${s.label}: the picture`, picture === '', picture);
  }
  // The text cursor in a paragraph shows that paragraph.
  await selectLine(page, 14);
  await page.keyboard.press('Home');
  await previewOf(page, '');
  same('preview: it follows the text cursor', await page.$eval('#preview-screen', (e) => e.value), '3:2');
  // What the teacher types is on the screen at once.
  await selectLine(page, 2);
  await insert(page, 'Start each sentence');
  const edited = await editorText(page);
  let got = await previewOf(page, '2:0');
  same('preview: the typed rule on the pupil\'s screen', got.dump, headless(lessonsWith({'LEARN.1': edited}), 'learn:1', '').dump);

  // Trying it as a pupil: the pupil's own page with the teacher's file, keeping nothing.
  const storageBefore = await page.evaluate(() => JSON.stringify(Object.entries(localStorage).filter(([k]) => k !== 'quillby.desk')));
  await page.click('#try');
  const frame = await (await page.$('#try-frame')).contentFrame();
  await frame.waitForFunction(() => window.quillby && (quillby.waitingForInput() || quillby.endedStatus !== null), {timeout: 30000});
  same('try: the pupil\'s page runs the teacher\'s lesson', withoutTicks(await frame.evaluate(() => quillby.screenText())),
       withoutTicks(headless(lessonsWith({'LEARN.1': edited}), 'learn:1', '').dump));
  check('try: no teacher\'s buttons in the pupil\'s page', await frame.$eval('#lessons-section', (e) => e.hidden) && await frame.$eval('#results-section', (e) => e.hidden));
  check('try: the files were lent under quillby.try', await page.evaluate(() => localStorage.getItem('quillby.try') !== null));
  await page.click('#try-close');
  await page.waitForFunction(() => !document.getElementById('try-box').open && localStorage.getItem('quillby.try') === null);
  same('try: nothing kept', await page.evaluate(() => JSON.stringify(Object.entries(localStorage).filter(([k]) => k !== 'quillby.desk'))), storageBefore);

  // ---- downloads ----

  await page.click('#download-file');
  same('download: the file, byte for byte', String(await waitForDownload('LEARN.1')), edited);
  await page.click('#download-folder');
  const zipName = `quillby-lessons-${today()}.zip`;
  const zipBytes = await waitForDownload(zipName);
  check('download: the folder as a zip', zipBytes !== null);
  if (zipBytes) {
    execFileSync('unzip', ['-tq', join(downloads, zipName)]);
    same('download: the zip holds the folder', execFileSync('unzip', ['-Z1', join(downloads, zipName)], {encoding: 'utf8'}), 'LESSONS/LEARN.1\n');
    same('download: the zip\'s file, byte for byte', execFileSync('unzip', ['-p', join(downloads, zipName), 'LESSONS/LEARN.1'], {encoding: 'utf8'}), edited);
  }

  // A package: the same manifest as scripts/scorm.sh makes, the pupil's page with the lesson.
  await page.select('#package-standard', '2004');
  await page.select('#package-start', 'practice');
  await page.type('#package-mastery', '80');
  await page.click('#package-make');
  await page.waitForFunction(() => /downloaded|No package/.test(document.getElementById('package-state').textContent));
  const packageBytes = await waitForDownload('quillby-scorm2004-practice-1.zip');
  check('package: made', packageBytes !== null, await textOf(page, 'package-state'));
  if (packageBytes) {
    const made = join(downloads, 'quillby-scorm2004-practice-1.zip');
    const reference = join(scratch, 'reference.zip');
    execFileSync('bash', [join(source, 'scripts/scorm.sh'), '--standard', '2004', '--mastery', '80', reference, 'practice:1'],
                 {env: {...process.env, QUILLBY_WEB_DIR: join(build, 'web')}, stdio: 'pipe'});
    const list = (zip) => execFileSync('unzip', ['-Z1', zip], {encoding: 'utf8'});
    same('package: the files of scorm.sh\'s package, in its order', list(made), list(reference));
    const member = (zip, name) => execFileSync('unzip', ['-p', zip, name]);
    same('package: the manifest of scorm.sh', String(member(made, 'imsmanifest.xml')), String(member(reference, 'imsmanifest.xml')));
    for (const name of list(reference).split('\n').filter((n) => n && n !== 'imsmanifest.xml' && n !== 'index.html'))
      check(`package: ${name} as served`, member(made, name).equals(member(reference, name)));
    // Unpacked and served as a platform serves it, the lesson is the teacher's.
    const unpacked = mkdtempSync(join(scratch, 'package-'));
    execFileSync('unzip', ['-q', made, '-d', unpacked]);
    const platform = await serve(unpacked);
    const learner = await browser.newPage();
    await learner.goto(platform.url + 'index.html?practice=1');
    await waitForInput(learner);
    same('package: the learner gets the teacher\'s lesson', withoutTicks(await learner.evaluate(() => quillby.screenText())),
         withoutTicks(headless(lessonsWith({'LEARN.1': edited}), 'practice:1', '').dump));
    await learner.close();
    await platform.close();
  }

  // ---- the folder for this browser's pupils: only when the checker finds no error ----

  await selectLine(page, 16);
  await insert(page, 'The end');
  await settled(page);
  await page.click('#use-folder');
  check('pupils: an error keeps their lessons', /errors/.test(await textOf(page, 'use-state')) &&
        await page.evaluate(() => localStorage.getItem('quillby.lessons')) === null, await textOf(page, 'use-state'));
  await selectLine(page, 16);
  await insert(page, 'End');
  await settled(page);
  await page.click('#use-folder');
  const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('quillby.lessons') || '{}'));
  same('pupils: the folder is theirs once it is clean', kept['LEARN.1'], edited);
  const pupil = await browser.newPage();
  await pupil.goto(server.url + 'index.html?learn=1');
  await waitForInput(pupil);
  same('pupils: their page runs it', withoutTicks(await pupil.evaluate(() => quillby.screenText())),
       withoutTicks(headless(lessonsWith({'LEARN.1': edited}), 'learn:1', '').dump));
  check('pupils: no desk in the pupil\'s page', await pupil.evaluate(() => !document.getElementById('text') && !document.getElementById('report-section')));
  await pupil.close();
  await page.click('#use-built-in');
  check('pupils: back to the built-in lessons', await page.evaluate(() => localStorage.getItem('quillby.lessons')) === null);

  // ---- worksheets, as --worksheet --html makes them ----

  const sheetOf = async (name) => {
    await page.select('#sheet-file', name);
    await page.click('#sheet-make');
    await page.waitForFunction(() => /worksheet/i.test(document.getElementById('sheet-state').textContent));
    return page.$eval('#sheet-frame', (f) => f.srcdoc.replace(quillbyDesk.pageGuard, ''));
  };
  const nativeSheet = (lessons, kind, n) => {
    const out = join(mkdtempSync(join(scratch, 'sheet-')), 'sheet.html');
    run(['--lessons', lessons, '--worksheet', kind, String(n), '--html', out]);
    return readFileSync(out, 'utf8');
  };
  same('worksheet: a built-in lesson', await sheetOf('LEARN.2'), nativeSheet(join(source, 'LESSONS'), 'lesson', 2));
  same('worksheet: the teacher\'s lesson', await sheetOf('LEARN.1'), nativeSheet(lessonsWith({'LEARN.1': edited}), 'lesson', 1));
  same('worksheet: a built-in article', await sheetOf('APPLY.3'), nativeSheet(join(source, 'LESSONS'), 'article', 3));
  check('worksheet: it prints, its key on a page of its own', !(await page.$eval('#sheet-print', (b) => b.disabled)) && /break-before: page/.test(await sheetOf('APPLY.3')));

  // ---- the report and the class view, as --report and --report --html ----

  // The native report of `input` (a file or a folder, by the name the desk gives it) in a
  // folder of its own, where the desk's program keeps it in its top folder: the same names.
  const nativeReport = (make, input, classList = '') => {
    const at = mkdtempSync(join(scratch, 'report-'));
    make(at);
    const list = classList ? ['--class', classList] : [];
    const html = spawnSync(native, ['--report', input, ...list, '--html', 'report.html'], {cwd: at, encoding: 'utf8'});
    const text = spawnSync(native, ['--report', input, ...list], {cwd: at, encoding: 'utf8'});
    return {text: text.stdout, html: existsSync(join(at, 'report.html')) ? readFileSync(join(at, 'report.html'), 'utf8') : '', warnings: html.stderr};
  };
  const csvReport = (csv, name, classList) => nativeReport((at) => {
    writeFileSync(join(at, name), csv);
    if (classList) cpSync(join(fixtures, classList), join(at, classList));
  }, name, classList);
  const deskReport = async () => {
    await page.waitForFunction(() => document.getElementById('report-state').textContent !== '');
    return {text: await textOf(page, 'report-text'), html: await page.$eval('#report-frame', (f) => f.srcdoc.replace(quillbyDesk.pageGuard, '')),
            state: await textOf(page, 'report-state')};
  };
  const clearReport = () => page.evaluate(() => { document.getElementById('report-state').textContent = ''; });
  const classCsv = readFileSync(join(results, 'class.csv'), 'utf8'), rulesCsv = readFileSync(join(results, 'rules.csv'), 'utf8');
  const joined = classCsv + (classCsv.endsWith('\n') ? '' : '\n') + rulesCsv;

  await clearReport();
  await (await page.$('#report-files')).uploadFile(join(results, 'class.csv'), join(results, 'rules.csv'));
  let desk = await deskReport(), want = csvReport(joined, '2 results files');
  same('report: two files: the table', desk.text, want.text);
  same('report: two files: the web page', desk.html, want.html);
  // A name that would be markup stays text, and the page shown runs no script even so.
  check('report: the page shown runs no script', await page.$eval('#report-frame', (f) => f.srcdoc.includes(quillbyDesk.pageGuard)) &&
        await page.$eval('#report-frame', (f) => f.contentDocument.querySelectorAll('script').length === 0));
  const errorsBefore = errors.length;
  await page.evaluate(() => quillbyDesk.showPage(document.getElementById('sheet-frame'),
      '<!DOCTYPE html>\n<html>\n<head>\n</head>\n<body><script>parent.ran = 1</script><img src="x" onerror="parent.ran = 2"></body></html>'));
  await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
  check('report: a script in a page shown would not run', await page.evaluate(() => window.ran === undefined), await page.evaluate(() => window.ran));
  check('report: the page\'s policy stopped it', errors.slice(errorsBefore).some((e) => /Content Security Policy/.test(e)), errors.slice(errorsBefore).join('\n'));
  errors.splice(errorsBefore); // the policy says what it stopped
  check('report: it prints a page per pupil', /@media print/.test(desk.html) && !(await page.$eval('#report-print', (b) => b.disabled)));

  // A class folder as --results DIR keeps it: each pupil's file read for that pupil alone (the
  // row of another pupil planted in one is not theirs), other files and folders left out.
  const rows = classCsv.split('\n');
  const header = rows[0], ofPupil = (who) => rows.filter((r) => r.split(',')[1] === `"${who}"`);
  const makeFolder = (at) => {
    mkdirSync(join(at, '4b'));
    writeFileSync(join(at, '4b', 'ann.csv'), [header, ...ofPupil('ann'), ...ofPupil('bob').slice(0, 1), ''].join('\n'));
    writeFileSync(join(at, '4b', 'bob.csv'), [header, ...ofPupil('bob'), ''].join('\n'));
    writeFileSync(join(at, '4b', 'notes.txt'), 'not results');
    mkdirSync(join(at, '4b', 'old'));
    writeFileSync(join(at, '4b', 'old', 'last-year.csv'), classCsv);
  };
  const folderAt = mkdtempSync(join(scratch, 'folder-'));
  makeFolder(folderAt);
  await clearReport();
  await (await page.$('#report-folder')).uploadFile(join(folderAt, '4b'));
  desk = await deskReport();
  want = nativeReport(makeFolder, '4b');
  same('report: a class folder: the table of --report DIR', desk.text, want.text);
  same('report: a class folder: the web page', desk.html, want.html);
  check('report: a class folder: what was left out is said', /2 other files left out/.test(desk.state), desk.state);

  await page.evaluate((csv) => localStorage.setItem('quillby.results', csv), classCsv);
  await clearReport();
  await page.click('#report-browser');
  desk = await deskReport();
  want = csvReport(classCsv, 'this browser\'s results');
  same('report: this browser\'s results: the table', desk.text, want.text);
  same('report: this browser\'s results: the web page', desk.html, want.html);
  await page.click('#report-download');
  same('report: the download is the web page', String(await waitForDownload(`quillby-report-${today()}.html`)), want.html);

  // A class list, read as --class reads it: the report names the pupils with no rows yet.
  await (await page.$('#pick-class')).uploadFile(join(fixtures, 'class.txt'));
  await page.waitForFunction(() => /class list/i.test(document.getElementById('class-state').textContent));
  const classWarnings = spawnSync(native, ['--report', join(results, 'class.csv'), '--class', 'class.txt'], {cwd: fixtures, encoding: 'utf8'}).stderr
      .split('\n').filter((l) => l.includes('class.txt')).join('\n');
  same('class list: what the reader left out, as --class says it', (await textOf(page, 'class-warnings')).trim(), classWarnings);
  check('class list: kept for the pupils\' page', await page.evaluate(() => JSON.parse(localStorage.getItem('quillby.class')).pupils.join()) === 'ann,Dora,bob');
  await clearReport();
  await page.click('#report-browser');
  desk = await deskReport();
  want = csvReport(classCsv, 'this browser\'s results', 'class.txt');
  same('class list: the table names who has no rows yet', desk.text, want.text);
  same('class list: the web page too', desk.html, want.html);
  check('class list: the pupils with no rows are named', /2 with no rows yet: Dora, bob/.test(desk.text), desk.text.split('\n').slice(0, 3).join('\n'));
  writeFileSync(join(scratch, 'empty.txt'), '# nobody\n\n');
  await (await page.$('#pick-class')).uploadFile(join(scratch, 'empty.txt'));
  await page.waitForFunction(() => /No class list/.test(document.getElementById('class-state').textContent));
  check('class list: a list of no names is refused, the one kept stays', /holds no name/.test(await textOf(page, 'class-state')) &&
        await page.evaluate(() => JSON.parse(localStorage.getItem('quillby.class')).pupils.length) === 3, await textOf(page, 'class-state'));
  await page.click('#forget-class');
  check('class list: forgotten', await page.evaluate(() => localStorage.getItem('quillby.class')) === null);

  const broken = classCsv + '2026-03-09T10:00:00+01:00,"cut off\n' + 'garbage,,\n';
  await page.evaluate((csv) => localStorage.setItem('quillby.results', csv), broken);
  await clearReport();
  await page.click('#report-browser');
  desk = await deskReport();
  want = csvReport(broken, 'this browser\'s results');
  same('report: rows that cannot be read: the table', desk.text, want.text);
  same('report: rows that cannot be read: the warnings', await textOf(page, 'report-warnings'), want.warnings);
  check('report: rows that cannot be read: warned', /row skipped/.test(want.warnings), want.warnings);

  // ---- files that are no lesson: huge, binary, line upon line, names that clash ----

  const hostile = mkdtempSync(join(scratch, 'hostile-'));
  const binary = Buffer.alloc(200 * 1024);
  for (let i = 0; i < binary.length; ++i) binary[i] = (i * 37 + (i >> 7)) & 0xFF;
  writeFileSync(join(hostile, 'learn.4.txt'), binary);
  await openFromDisk(page, join(hostile, 'learn.4.txt'));
  const note = await textOf(page, 'editor-state');
  check('hostile: a binary file is opened by the name it is meant to have', /Editing LEARN\.4/.test(note) && /64 KiB/.test(note) && /not UTF-8/.test(note), note);
  check('hostile: the checker says what is wrong', (await findings(page)).some((f) => / error: /.test(f)), (await findings(page)).join('\n'));
  got = await previewOf(page, '');
  check('hostile: the preview says what it can', /pupil's screen|No preview/.test(got.state), got.state);

  writeFileSync(join(hostile, 'APPLY.2'), 'x\n'.repeat(100000));
  await openFromDisk(page, join(hostile, 'APPLY.2'));
  check('hostile: 100,000 lines: what the program reads of them', (await textOf(page, 'gutter')).split('\n').length - 1 === 32769,
        (await textOf(page, 'gutter')).split('\n').length);
  check('hostile: 100,000 lines: found', (await findings(page)).some((f) => / error: /.test(f)));

  writeFileSync(join(hostile, 'LEARN.1'), 'Lesson 1: another\n');
  answer = 'dismiss';
  asked = [];
  await openFromDisk(page, join(hostile, 'LEARN.1'));
  check('hostile: a name that clashes is asked about', asked.length === 1 && /LEARN\.1/.test(asked[0]), asked.join());
  same('hostile: said no, the folder keeps its file', await page.evaluate(() => quillbyDesk.folder['LEARN.1']), edited);
  answer = 'accept';
  await openFromDisk(page, join(hostile, 'LEARN.1'));
  same('hostile: said yes, the file is replaced', await page.evaluate(() => quillbyDesk.folder['LEARN.1']), 'Lesson 1: another\n');

  // ---- the class list loaded at the desk: the pupil's page's question offers its names ----

  await (await page.$('#pick-class')).uploadFile(join(fixtures, 'class.txt'));
  await page.waitForFunction(() => /The class list class\.txt/.test(document.getElementById('class-state').textContent));
  const pupilPage = await browser.newPage();
  pupilPage.on('pageerror', (e) => errors.push(`pupil's page error: ${e.message}`));
  await pupilPage.goto(server.url + 'index.html?results');
  await pupilPage.waitForFunction(() => !document.getElementById('ask-pupil').hidden);
  same('class list: the pupil\'s page offers the class\'s names', (await pupilPage.$$eval('#ask-pupil-list button', (b) => b.map((x) => x.textContent))).join(), 'ann,Dora,bob');
  check('class list: no teacher\'s buttons for it in the pupil\'s page', await pupilPage.evaluate(() => !document.getElementById('pick-class') && !document.getElementById('forget-class')));
  // The download is named for the one pupil of the rows, whatever the lines that are no row.
  await pupilPage.evaluate((csv) => localStorage.setItem('quillby.results', csv),
      classCsv.split('\n')[0] + '\nthis line is no row\n' + classCsv.split('\n').filter((r) => r.includes('"ann"'))[0] + '\n');
  const pupilCdp = await pupilPage.createCDPSession();
  await pupilCdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await pupilPage.click('#download-results');
  check('results: the download named for its one pupil', (await waitForDownload(`quillby-results-ann-${today()}.csv`)) !== null, readdirSync(downloads).join(', '));
  await pupilPage.close();
  await page.click('#forget-class');
  await page.close();

  // ---- offline, and out of the pupil's way: the desk's own worker keeps it once it has been
  // opened; a pupil's first visit fetches none of it ----

  const offlineContext = await browser.createBrowserContext();
  const away = await offlineContext.newPage();
  away.on('pageerror', (e) => errors.push(`offline desk error: ${e.message}`));
  await away.goto(server.url + 'teacher.html');
  await away.waitForFunction(() => !!window.quillbyDesk);
  await away.evaluate(() => quillbyDesk.state.ready);
  await away.evaluate(() => navigator.serviceWorker.ready);
  await away.reload(); // now the worker's: what the desk fetches is kept
  await away.waitForFunction(() => !!window.quillbyDesk);
  await away.evaluate(() => quillbyDesk.state.ready);
  check('offline: the desk has a worker of its own', /desk-sw\.js$/.test(await away.evaluate(() => (navigator.serviceWorker.controller || {}).scriptURL || '')));
  await away.setOfflineMode(true);
  await away.reload();
  await away.waitForFunction(() => !!window.quillbyDesk);
  await away.evaluate(() => quillbyDesk.state.ready);
  check('offline: the desk starts with no network', /ready/.test(await textOf(away, 'desk-state')), await textOf(away, 'desk-state'));
  await (await away.$('#open-disk')).uploadFile(join(fixtures, 'LEARN.1'));
  await away.waitForFunction(() => /Editing/.test(document.getElementById('editor-state').textContent));
  got = await previewOf(away, '2:0');
  same('offline: the preview', got.dump, headless(dir, 'learn:1', '').dump);
  await offlineContext.close();

  const pupilContext = await browser.createBrowserContext();
  const before = {...server.stats.files};
  const firstVisit = await pupilContext.newPage();
  await firstVisit.goto(server.url);
  await waitForInput(firstVisit);
  await firstVisit.evaluate(() => new Promise((r) => setTimeout(r, 1500))); // what its worker fetches after the start
  const fetched = Object.keys(server.stats.files).filter((f) => server.stats.files[f] !== before[f]);
  check('pupil\'s first visit: nothing of the desk', fetched.length > 0 && !fetched.some((f) => /teacher|desk/.test(f)), fetched.join(', '));
  await pupilContext.close();

  // ---- the one-file desk, from a disk: the same program inside it, and the quillby.html beside
  // it to try a lesson ----

  const disk = await openDesk(pathToFileURL(join(build, 'quillby-teacher.html')).href);
  check('one file: it starts', /ready/.test(await textOf(disk, 'desk-state')), await textOf(disk, 'desk-state'));
  await openFromDisk(disk, join(fixtures, 'LEARN.1'));
  got = await previewOf(disk, '2:0');
  same('one file: the preview', got.dump, headless(dir, 'learn:1', '').dump);
  await disk.click('#try');
  const diskFrame = await (await disk.$('#try-frame')).contentFrame();
  await diskFrame.waitForFunction(() => window.quillby && (quillby.waitingForInput() || quillby.endedStatus !== null), {timeout: 30000});
  same('one file: tried in the quillby.html beside it', withoutTicks(await diskFrame.evaluate(() => quillby.screenText())),
       withoutTicks(headless(dir, 'learn:1', '').dump));
  await disk.close();
  same('desk: no error in the pages', errors.join('\n'), '');
} finally {
  await close();
  await server.close();
  rmSync(scratch, {recursive: true, force: true});
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
