// Debian's chromium, headless, with a profile of its own that is removed afterwards.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {join, resolve} from 'node:path';

// puppeteer-core is installed into the build folder (scripts/web.sh), named by QUILLBY_NODE_DIR.
const nodeDir = resolve(process.env.QUILLBY_NODE_DIR || '.');
const nodeRequire = createRequire(join(nodeDir, 'package.json'));
const puppeteer = nodeRequire('puppeteer-core');
// Another package of the tests', from the same folder.
export const nodeModule = (name) => nodeRequire(name);

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // not this one
    }
  }
  throw new Error('chromium not found on PATH (bash scripts/install-deps.sh web)');
}

// Chromium makes sockets in its profile and in TMPDIR and refuses a path longer than the
// system allows, which a build folder deep in the file system gives: both lie in a short
// folder of /tmp instead, wherever the checkout is.
export async function launch() {
  const profile = mkdtempSync('/tmp/quillby-chromium-');
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-crash-reporter',
                '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox'); // chromium refuses root otherwise
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args,
    env: {...process.env, TMPDIR: profile, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile,
          HOME: profile},
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Key-script tokens as the page's keys and clicks, typed only when the program waits for
// input, as the headless host delivers them.
const named = {
  Enter: 'Enter', Esc: 'Escape', Space: ' ', Tab: 'Tab', Backspace: 'Backspace', Home: 'Home',
  End: 'End', Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown',
  PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete',
};
for (let n = 1; n <= 10; ++n) named['F' + n] = 'F' + n;

export function tokens(script) {
  return script.match(/"[^"]*"|\S+/g) || [];
}

// The program waits for input, or has ended.
export async function waitForInput(page, timeout = 30000) {
  await page.waitForFunction(
      () => window.quillby && (quillby.waitingForInput() || quillby.endedStatus !== null),
      {polling: 10, timeout});
}

// A finger's tap on a cell: touch events, from which the browser makes the pointer events.
async function tap(page, col, row) {
  const box = await (await page.$('#screen')).boundingBox();
  const {cols, rows} = await page.evaluate(() => ({cols: quillby.cols, rows: quillby.rows}));
  await page.touchscreen.tap(box.x + (col + 0.5) * box.width / cols, box.y + (row + 0.5) * box.height / rows);
}

async function click(page, col, row, button) {
  const box = await (await page.$('#screen')).boundingBox();
  const {cols, rows} = await page.evaluate(() => ({cols: quillby.cols, rows: quillby.rows}));
  const x = box.x + (col + 0.5) * box.width / cols, y = box.y + (row + 0.5) * box.height / rows;
  await page.mouse.click(x, y, {button});
}

export async function type(page, token) {
  if (named[token]) return page.keyboard.press(named[token]);
  let m;
  if ((m = /^C-(Left|Right)$/.exec(token))) {
    await page.keyboard.down('Control');
    await page.keyboard.press(named[m[1]]);
    return page.keyboard.up('Control');
  }
  if ((m = /^A-([a-zA-Z])$/.exec(token))) {
    await page.keyboard.down('Alt');
    await page.keyboard.press('Key' + m[1].toUpperCase());
    return page.keyboard.up('Alt');
  }
  if ((m = /^(click|rclick|mclick):(\d+),(\d+)$/.exec(token))) {
    const button = {click: 'left', rclick: 'right', mclick: 'middle'}[m[1]];
    return click(page, Number(m[2]), Number(m[3]), button);
  }
  if ((m = /^tap:(\d+),(\d+)$/.exec(token))) return tap(page, Number(m[1]), Number(m[2]));
  if (token.startsWith('"')) {
    for (const c of token.slice(1, -1)) {
      await page.keyboard.press(c === ' ' ? ' ' : c);
      await waitForInput(page);
    }
    return;
  }
  if ([...token].length === 1) return page.keyboard.press(token);
  throw new Error(`the test cannot type ${token}`);
}

export async function run(page, script) {
  await waitForInput(page);
  for (const token of tokens(script)) {
    await type(page, token);
    try {
      await waitForInput(page);
    } catch (e) {
      throw new Error(`the program did not wait for input again after ${token}`);
    }
  }
}
