// The page for every child: axe-core's audit at WCAG 2.2 AA over every state of a walk through
// the page in the contrast look, and through the teacher's desk, with no violation; then the
// page's walk done with a screen reader's view of the page alone (the accessibility tree): each
// control and the screen's text found by its role and name, never by the page's own ids.
//
// Usage: node audit_test.mjs --build BUILD_WEB --native QUILLBY --source SOURCE_DIR
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {launch, nodeModule, run, waitForInput} from './browser.mjs';

const {AxePuppeteer} = nodeModule('@axe-core/puppeteer');

const arg = (name) => {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) throw new Error(`usage: audit_test.mjs --build DIR --native BIN --source DIR (no ${name})`);
  return resolve(process.argv[i + 1]);
};
const build = arg('--build'), native = arg('--native'), source = arg('--source');
const scratch = mkdtempSync(join(build, 'audit-'));
const wcag22aa = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa'];

let failures = 0, passes = 0;
function check(label, ok, detail = '') {
  if (ok) {
    ++passes;
    return;
  }
  ++failures;
  console.log(`FAIL ${label}${detail ? '\n' + detail : ''}`);
}

// The screen's rows as the headless host shows them after these keys, without the glyphs that
// draw frames and bars (the page's text copy leaves them out) and the blanks at the ends.
function rowsAfter(keys) {
  const dump = join(scratch, 'dump.txt');
  execFileSync(native, ['--headless', '--lessons', join(source, 'LESSONS'), '--keys', keys, '--dump', dump]);
  return readFileSync(dump, 'utf8').split('\n').slice(0, 25)
      .map((r) => r.replace(/[\u2500-\u259f]/g, ' ').trim()).filter((r) => r !== '');
}

async function audit(page, state) {
  const result = await new AxePuppeteer(page).withTags(wcag22aa).analyze();
  const said = result.violations.map((v) => `  ${v.id} (${v.impact}): ${v.help}\n    ` +
      v.nodes.slice(0, 4).map((n) => n.target.join(' ')).join('\n    ')).join('\n');
  check(`audit: ${state}: no violation of WCAG 2.2 AA`, result.violations.length === 0, said);
  return result.passes.length;
}

// Every state of a walk: the title and its menu, Info, a lesson's rule and examples, the help
// box, guided practice, Practice's score box, an article's score box and its correction pass,
// the lesson picker, a teacher's findings, the question whose results these are, and the
// ended page; in the contrast look, switched on by its control.
async function auditWalk(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768});
  await page.goto(base);
  await waitForInput(page);
  await page.evaluate(() => localStorage.removeItem('quillby.settings'));
  await page.reload();
  await waitForInput(page);
  await page.click('#contrast'); // remembered for the states below
  const states = [
    ['the title and the main menu', ''],
    ['an Info page', 'i'],
    ['a lesson\'s rule and examples', 'l Enter'],
    ['the help box', 'l Enter F1'],
    ['guided practice', 'l Enter Enter'],
    ['the lesson picker', 'l'],
    ['Practice\'s score box', 'p Enter Space'],
    ['an article', 'a Enter'],
    ['the article\'s score box', 'a Enter Enter Space'],
    ['the correction pass', 'a Enter Enter Space Esc Space Esc'],
  ];
  let rules = 0;
  for (const [state, keys] of states) {
    await page.reload();
    await run(page, keys);
    rules = Math.max(rules, await audit(page, state));
  }
  await (await page.$('#pick-files')).uploadFile(resolve(source, 'tests/fixtures/teacher/bad/LEARN.1'));
  await page.waitForFunction(() => document.getElementById('findings').textContent !== '');
  await audit(page, 'a teacher\'s findings');
  await page.reload();
  await run(page, 'Esc');
  await page.waitForFunction(() => quillby.endedStatus !== null, {timeout: 30000});
  await audit(page, 'the ended page');
  await page.goto(base + '?results');
  await page.waitForSelector('#ask-pupil:not([hidden])');
  await audit(page, 'the question whose results these are');
  console.log(`audit: ${states.length + 3} states, ${rules} of axe-core's rules passed on a screen`);
  await page.evaluate(() => localStorage.removeItem('quillby.settings'));
  await page.close();
}

// The teacher's desk, state by state as a teacher goes through it: open, a report of results
// files, a worksheet, a lesson in the editor with the checker's findings and the pupil's screen,
// and the pupil's page tried in its box.
async function auditDesk(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 900});
  await page.goto(url);
  await page.waitForFunction(() => !!window.quillbyDesk);
  await page.evaluate(() => quillbyDesk.state.ready);
  await audit(page, 'the desk, opened');
  const csv = join(scratch, 'results.csv');
  execFileSync(native, ['--headless', '--lessons', join(source, 'LESSONS'), '--results', csv, '--pupil', 'Ana',
    '--keys', 'p Enter Space Esc Esc Esc']);
  await (await page.$('#report-files')).uploadFile(csv);
  await page.waitForFunction(() => document.getElementById('report-text').textContent !== '');
  await audit(page, 'the desk: a report');
  await page.select('#sheet-file', 'APPLY.3');
  await page.click('#sheet-make');
  await page.waitForFunction(() => /worksheet/i.test(document.getElementById('sheet-state').textContent));
  await audit(page, 'the desk: a worksheet');
  await (await page.$('#open-disk')).uploadFile(resolve(source, 'tests/fixtures/teacher/bad/LEARN.1'));
  await page.waitForFunction(() => /Editing|kept as it was/.test(document.getElementById('editor-state').textContent));
  await page.waitForFunction(() => document.querySelectorAll('#findings-list button').length > 0);
  await page.evaluate(() => quillbyDesk.state.previewDone);
  await page.waitForFunction(() => !quillbyDesk.state.previewRunning);
  await audit(page, 'the desk: a lesson with findings and its preview');
  await page.click('#try');
  await page.waitForSelector('#try-box[open]');
  await audit(page, 'the desk: trying it as a pupil');
  console.log('audit: the desk, 5 states');
  await page.close();
}

// ---- the screen reader's view ----

function nodes(tree) {
  const out = [];
  const walk = (n) => {
    if (!n) return;
    out.push(n);
    for (const c of n.children || []) walk(c);
  };
  walk(tree);
  return out;
}

// The one node of this role and name in the tree, or a failure that says what there was.
function find(tree, role, name) {
  const found = nodes(tree).filter((n) => n.role === role && (name instanceof RegExp ? name.test(n.name || '') : n.name === name));
  check(`reader: one ${role} named ${name}`, found.length === 1,
        `  found ${found.length}; the ${role}s: ` + nodes(tree).filter((n) => n.role === role).map((n) => JSON.stringify(n.name)).join(', '));
  return found[0];
}

// The text of everything under a node.
function textUnder(node) {
  return nodes(node).filter((n) => n.role === 'StaticText' && n.name).map((n) => n.name).join('\n');
}

// What follows a heading in the tree, up to the next heading.
function afterHeading(tree, name) {
  const all = nodes(tree);
  const at = all.findIndex((n) => n.role === 'heading' && n.name === name);
  if (at < 0) return '';
  const own = new Set(nodes(all[at])); // the heading's own text
  const next = all.findIndex((n, i) => i > at && n.role === 'heading');
  return all.slice(at + 1, next < 0 ? all.length : next).filter((n) => !own.has(n) && n.role === 'StaticText' && n.name)
      .map((n) => n.name).join('\n');
}

async function readerWalk(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768});
  await page.goto(base);
  await waitForInput(page);
  await page.evaluate(() => localStorage.removeItem('quillby.settings'));
  await page.reload();
  await waitForInput(page);
  const tree = () => page.accessibility.snapshot({interestingOnly: false});
  const aria = (role, name) => page.locator(`::-p-aria([name="${name}"][role="${role}"])`);
  let t = await tree();
  // The controls, each by its role and name.
  find(t, 'application', 'Quillby screen');
  find(t, 'button', 'Full screen');
  find(t, 'button', /^Sound: /);
  for (const name of ['High contrast colours', 'Steady marks, no blinking', 'Reading font, lines further apart'])
    check(`reader: the checkbox ${name} starts unticked`, find(t, 'checkbox', name)?.checked === false);
  for (const name of ['Reading aloud', 'Screen size']) find(t, 'combobox', name);
  find(t, 'button', 'Use the built-in lessons');
  find(t, 'checkbox', 'Keep results in this browser');
  // The contrast look, ticked through the tree's checkbox.
  await aria('checkbox', 'High contrast colours').click();
  t = await tree();
  check('reader: high contrast ticked', find(t, 'checkbox', 'High contrast colours')?.checked === true);
  // The screen, focused by its role and name; its text read from the tree: every row a
  // sighted pupil reads on Practice's page.
  await (await page.$('::-p-aria([name="Quillby screen"][role="application"])')).focus();
  await run(page, 'p Enter');
  t = await tree();
  const copy = afterHeading(t, 'The screen as text');
  const missing = rowsAfter('p Enter').filter((row) => !copy.includes(row));
  check('reader: the screen\'s text, row by row', copy !== '' && missing.length === 0, '  missing: ' + missing.join(' | '));
  check('reader: where the cursor is', /Cursor on \S+, row \d+, column \d+/.test(copy), copy.slice(0, 300));
  // A score: the box's text alone, and said in a status that the tree has.
  await run(page, 'Space');
  await page.waitForFunction(() => [...document.querySelectorAll('[role=status]')].some((e) => /Your score is/.test(e.textContent)), {timeout: 10000});
  t = await tree();
  const box = afterHeading(t, 'The screen as text');
  check('reader: the score box alone', /^Your score is \d+%\nYou have \d+ more to capitalize\.\nPress any key to continue/.test(box), box.slice(0, 300));
  const news = nodes(t).filter((n) => n.role === 'status').map(textUnder).join('\n');
  check('reader: the score said in a status', /Your score is \d+%/.test(news), news.slice(0, 300));
  // Back out, and the page's end said, with the button to start again in the tree.
  await run(page, 'x Esc Esc');
  await page.waitForFunction(() => quillby.endedStatus !== null, {timeout: 30000});
  t = await tree();
  check('reader: the end said', /Quillby has ended/.test(textUnder(t)));
  find(t, 'button', 'Start again');
  await page.evaluate(() => localStorage.removeItem('quillby.settings'));
  await page.close();
}

const {browser, close} = await launch();
try {
  const fileUrl = pathToFileURL(join(build, 'quillby.html')).href;
  const deskUrl = pathToFileURL(join(build, 'quillby-teacher.html')).href;
  for (const [label, f] of [['audit', () => auditWalk(browser, fileUrl)], ['reader', () => readerWalk(browser, fileUrl)],
    ['desk', () => auditDesk(browser, deskUrl)]]) {
    try {
      await f();
    } catch (e) {
      check(label, false, '  ' + e.message);
    }
  }
} finally {
  await close();
  rmSync(scratch, {recursive: true, force: true});
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
