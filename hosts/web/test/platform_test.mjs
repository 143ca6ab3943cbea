// The packages in learning platforms: the SCORM 1.2 and SCORM 2004 manifests checked against
// their schemas, each run-time played by scorm-again set up as a platform sets it up (the
// manifest's data passed on, credit and normal mode, the platform's own idea of the attempt),
// and a cmi5 course launched against a real learning record store on 127.0.0.1. What the
// gradebook holds after visits that go up and down, reloads, Start again, refusals and throws.
//
// Usage: node platform_test.mjs --build BUILD_WEB --source SOURCE_DIR
import {execFileSync} from 'node:child_process';
import {cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {launch, run, waitForInput} from './browser.mjs';
import {serve} from './serve.mjs';

const arg = (name) => {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) throw new Error(`usage: platform_test.mjs --build DIR --source DIR (no ${name})`);
  return resolve(process.argv[i + 1]);
};
const build = arg('--build'), source = arg('--source');
const nodeDir = process.env.QUILLBY_NODE_DIR;
const scratch = mkdtempSync(join(build, 'platform-test-'));
const lessons = join(source, 'tests/fixtures/results_session');

let failures = 0, passes = 0;
function check(label, ok, detail = '') {
  if (ok) {
    ++passes;
    return;
  }
  ++failures;
  console.log(`FAIL ${label}${detail ? '\n  ' + detail : ''}`);
}

// The key scripts, from the start of Practice lesson 1 of the fixture (two paragraphs).
const keys = {
  firstRight: 'C-Right C-Right Enter Space x', // paragraph 1 at 100, paragraph 2 shown
  firstWrong: 'Space x',                       // paragraph 1 at 0
  both: 'C-Right C-Right Enter Space x Enter Space x', // both at 100
};

// A package unpacked into dir/NAME, with the run-times beside it.
function unpack(dir, name, standard, extra = []) {
  const zip = join(dir, name + '.zip');
  execFileSync('bash', [join(source, 'scripts/scorm.sh'), '--standard', standard, ...extra, zip, 'practice:1'],
               {env: {...process.env, QUILLBY_WEB_DIR: join(build, 'web')}, stdio: 'pipe'});
  const content = join(dir, name);
  mkdirSync(content);
  execFileSync('cmake', ['-E', 'tar', 'xf', zip], {cwd: content});
  return content;
}

function validate(label, content, schemaDir, imports) {
  for (const f of readdirSync(schemaDir)) cpSync(join(schemaDir, f), join(content, f));
  writeFileSync(join(content, 'all.xsd'), `<?xml version="1.0"?>
<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">
${imports.map(([ns, file]) => `  <xsd:import namespace="${ns}" schemaLocation="${file}"/>`).join('\n')}
</xsd:schema>
`);
  let problem = '';
  try {
    execFileSync('xmllint', ['--noout', '--schema', join(content, 'all.xsd'), join(content, 'imsmanifest.xml')], {stdio: 'pipe'});
  } catch (e) {
    problem = e.stderr.toString();
  }
  check(label, problem === '', problem);
}

function watch(page, errors) {
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
}

// A page in a frame of the platform, driven as a page of its own is.
function inFrame(page, frame) {
  return {waitForFunction: (...a) => frame.waitForFunction(...a), evaluate: (...a) => frame.evaluate(...a),
          $: (...a) => frame.$(...a), keyboard: page.keyboard, mouse: page.mouse};
}

const fixtureLessons = {'LEARN.1': readFileSync(join(lessons, 'LEARN.1'), 'latin1'), 'APPLY.1': readFileSync(join(lessons, 'APPLY.1'), 'latin1')};

// One launch: the platform's page with its run-time, the activity in its frame, the steps
// taken in it, then the frame closed as a platform closes it.
async function visit(browser, url, version, kept, {settings = {}, refuse = [], throws = [], before = null, steps = [], errors = []} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768});
  watch(page, errors);
  await page.goto(url + 'platform.html');
  await page.evaluate((files) => localStorage.setItem('quillby.lessons', JSON.stringify(files)), fixtureLessons);
  if (before) await page.evaluate(before);
  await page.evaluate((...a) => startPlatform(...a), version, kept, 'content/index.html?practice=1', settings, refuse, throws);
  const frameOf = async () => (await page.waitForSelector('#activity')).contentFrame();
  let frame = await frameOf();
  const seen = {};
  for (const step of steps) {
    await frame.waitForFunction(() => window.quillby && (quillby.frames > 0 || quillby.endedStatus !== null), {timeout: 30000});
    if (step === 'reload' || step === 'again') {
      if (step === 'again') {
        await frame.focus('#screen');
        await run(inFrame(page, frame), 'Esc q');
        await frame.waitForFunction(() => quillby.endedStatus !== null, {timeout: 30000});
        await Promise.all([frame.waitForNavigation(), frame.click('#again')]);
      } else {
        await Promise.all([frame.waitForNavigation(), frame.evaluate(() => location.reload())]);
      }
      frame = await frameOf();
      continue;
    }
    if (step === 'look') {
      seen.state = await frame.$eval('#platform-state', (e) => ({text: e.textContent, error: e.className === 'error', shown: e.checkVisibility()}));
      seen.teacher = await frame.evaluate(() => ['lessons-section', 'results-section'].map((id) => document.getElementById(id).checkVisibility()));
      seen.running = await frame.evaluate(() => quillby.frames > 0 && quillby.endedStatus === null);
      seen.storage = await frame.evaluate(() => ({results: localStorage.getItem('quillby.results'), pupils: localStorage.getItem('quillby.pupils')}));
      continue;
    }
    await frame.focus('#screen');
    await run(inFrame(page, frame), step);
  }
  await page.evaluate(() => closeActivity());
  const finish = version === '1.2' ? 'LMSFinish' : 'Terminate';
  await page.waitForFunction((f) => (calls[f] || 0) >= 1, {timeout: 8000}, finish).catch(() => {});
  // A little longer: no second finish comes.
  await new Promise((r) => setTimeout(r, 300));
  const record = await page.evaluate(() => record());
  const calls = await page.evaluate(() => calls);
  await page.close();
  return {record, calls, seen};
}

// What a visit leaves for the next one, as a platform hands it back.
function resume12(record, extra = {}) {
  return {core: {student_name: record.core.student_name, lesson_status: record.core.lesson_status, entry: 'resume',
                 credit: 'credit', lesson_mode: 'normal', score: {raw: record.core.score.raw}},
          suspend_data: record.suspend_data, ...extra};
}

async function scorm12(browser, url, errors) {
  const fresh = {core: {student_name: 'Doe, Ann', lesson_status: 'not attempted', entry: 'ab-initio', credit: 'credit', lesson_mode: 'normal'}};
  // Visit 1: half-way; visit 2: worse; visit 3: all done, with a reload and Start again.
  const first = await visit(browser, url, '1.2', fresh, {steps: [keys.firstRight, 'look'], errors});
  const r1 = first.record;
  check('1.2: half-way: the score is the mean of the bests over every paragraph', r1.core.score.raw === '50' && r1.core.score.max === '100' && r1.core.score.min === '0', JSON.stringify(r1.core.score));
  check('1.2: half-way: incomplete, and no mastery score means no failed', r1.core.lesson_status === 'incomplete', r1.core.lesson_status);
  check('1.2: half-way: the session time', /^\d{2,4}:\d\d:\d\d(\.\d\d?)?$/.test(r1.core.session_time) && r1.core.session_time !== '00:00:00', r1.core.session_time);
  const i1 = Object.values(r1.interactions || {});
  check('1.2: one interaction for the paragraph scored', i1.length === 1 && i1[0].id === 'practice1paragraph1' && i1[0].type === 'performance' &&
        i1[0].result === 'correct' && /^\d{2,4}:\d\d:\d\d/.test(i1[0].latency), JSON.stringify(i1));
  const o1 = Object.values(r1.objectives || {});
  check('1.2: an objective for the rule the lesson teaches', o1.length === 1 && o1[0].id === 'sentencestart' && o1[0].score.raw === '50' && o1[0].status === 'incomplete', JSON.stringify(o1));
  check('1.2: one initialize, one finish', first.calls.LMSInitialize === 1 && first.calls.LMSFinish === 1, JSON.stringify(first.calls));
  check('1.2: the page says where the results go, the teacher\'s buttons hidden', /learning platform for Doe, Ann/.test(first.seen.state.text) && !first.seen.state.error &&
        first.seen.teacher.every((shown) => !shown), JSON.stringify(first.seen));
  check('1.2: the work kept in the suspend data', /;Bp1\.1=100$/.test(r1.suspend_data) && r1.core.exit === 'suspend', r1.suspend_data);

  const second = await visit(browser, url, '1.2', resume12(r1), {steps: [keys.firstWrong], errors});
  const r2 = second.record;
  check('1.2: a worse visit: the score does not fall', r2.core.score.raw === '50' && r2.core.lesson_status === 'incomplete', JSON.stringify(r2.core));
  check('1.2: a worse visit: the best stays kept', /;Bp1\.1=100$/.test(r2.suspend_data), r2.suspend_data);

  const third = await visit(browser, url, '1.2', resume12(r2), {steps: ['reload', keys.both, 'again', keys.firstWrong], errors});
  const r3 = third.record;
  check('1.2: all done: 100 and completed', r3.core.score.raw === '100' && r3.core.lesson_status === 'completed', JSON.stringify(r3.core));
  check('1.2: a reload and Start again: still one initialize and one finish', third.calls.LMSInitialize === 1 && third.calls.LMSFinish === 1, JSON.stringify(third.calls));
  const i3 = Object.values(r3.interactions || {});
  check('1.2: each paragraph its interaction', i3.map((i) => i.id + ':' + i.result).join(' ') === 'practice1paragraph1:correct practice1paragraph2:correct', JSON.stringify(i3));

  // The teacher asked for a mastery score: passed and failed follow the same score.
  const mastered = {...fresh, student_data: {mastery_score: '80'}};
  const m1 = await visit(browser, url, '1.2', mastered, {steps: [keys.firstRight], errors, settings: {mastery_override: true}});
  check('1.2 mastery 80: half-way is failed, as the platform judges it', m1.record.core.lesson_status === 'failed' && m1.record.core.score.raw === '50', JSON.stringify(m1.record.core));
  const m2 = await visit(browser, url, '1.2', {...resume12(m1.record), student_data: {mastery_score: '80'}}, {steps: [keys.both], errors, settings: {mastery_override: true}});
  check('1.2 mastery 80: all done is passed', m2.record.core.lesson_status === 'passed' && m2.record.core.score.raw === '100', JSON.stringify(m2.record.core));

  // A new attempt of the platform's own starts from nothing.
  const anew = await visit(browser, url, '1.2', {...fresh, suspend_data: r3.suspend_data}, {steps: [keys.firstWrong], errors});
  check('1.2: a new attempt (ab-initio) starts from nothing', anew.record.core.score.raw === '0' && /;Bp1\.1=0$/.test(anew.record.suspend_data), JSON.stringify(anew.record.core) + ' ' + anew.record.suspend_data);

  // Refusals and throws are said on the page in words; the pupil's screen keeps going.
  for (const [label, options, words] of [
    ['LMSSetValue refused', {refuse: ['LMSSetValue']}, /did not take/],
    ['LMSCommit refused', {refuse: ['LMSCommit']}, /did not take the (results|start of this visit)/],
    ['LMSInitialize refused', {refuse: ['LMSInitialize']}, /did not take the start of this visit/],
    ['LMSSetValue throws', {throws: ['LMSSetValue']}, /failed while recording.*the run-time broke/],
  ]) {
    const v = await visit(browser, url, '1.2', fresh, {...options, steps: [keys.firstRight, 'look'], errors: []});
    check(`1.2: ${label}: said on the page, and the activity runs`, v.seen.state.shown && v.seen.state.error && words.test(v.seen.state.text) && v.seen.running, JSON.stringify(v.seen));
  }
  // A learner name the results rules refuse as it is: the activity starts all the same.
  const long = 'Doe,\tAnn ' + 'x'.repeat(300);
  const named = await visit(browser, url, '1.2', {core: {...fresh.core, student_name: long}}, {steps: [keys.firstRight, 'look'], errors});
  check('1.2: a name with a tab and over 200 bytes: the activity runs and records', named.seen.running && !named.seen.state.error && named.record.core.score.raw === '50', JSON.stringify(named.seen));
  // "Keep results in this browser" ticked before: inside the platform nothing is kept.
  const ticked = await visit(browser, url, '1.2', fresh, {steps: [keys.firstRight, 'look'], errors,
    before: () => { localStorage.setItem('quillby.results-on', '1'); localStorage.setItem('quillby.browser-pupil', 'Someone'); localStorage.removeItem('quillby.results'); }});
  check('1.2: results kept in the browser before: nothing kept inside the platform', ticked.seen.storage.results === null && ticked.seen.storage.pupils === null && ticked.record.core.score.raw === '50', JSON.stringify(ticked.seen.storage));
  return {first: r1, second: r2, third: r3};
}

async function scorm2004(browser, url, errors) {
  const fresh = {learner_name: 'Doe, Ann', completion_status: 'unknown', entry: 'ab-initio', credit: 'credit', mode: 'normal', scaled_passing_score: '0.8'};
  const first = await visit(browser, url, '2004', fresh, {steps: [keys.firstRight], errors});
  const r1 = first.record;
  check('2004: half-way below the passing score: scaled 0.5, incomplete, failed', r1.score.scaled === '0.5' && r1.score.raw === '50' && r1.completion_status === 'incomplete' &&
        r1.success_status === 'failed' && r1.progress_measure === '0.5', JSON.stringify({score: r1.score, c: r1.completion_status, s: r1.success_status, p: r1.progress_measure}));
  check('2004: the session time', /^PT.*S$/.test(r1.session_time), r1.session_time);
  const i1 = Object.values(r1.interactions || {});
  check('2004: an interaction with its latency', i1.length === 1 && i1[0].id === 'urn:quillby:practice1paragraph1' && i1[0].result === 'correct' && /^PT/.test(i1[0].latency), JSON.stringify(i1));
  const o1 = Object.values(r1.objectives || {});
  check('2004: the rule\'s objective', o1.length === 1 && o1[0].id === 'urn:quillby:rule:sentencestart' && o1[0].score.scaled === '0.5', JSON.stringify(o1));
  check('2004: one initialize, one terminate', first.calls.Initialize === 1 && first.calls.Terminate === 1, JSON.stringify(first.calls));
  const kept = {...fresh, entry: 'resume', completion_status: r1.completion_status, suspend_data: r1.suspend_data, score: {raw: r1.score.raw}};
  const second = await visit(browser, url, '2004', kept, {steps: ['again', keys.both], errors});
  const r2 = second.record;
  check('2004: all done: completed and passed', r2.completion_status === 'completed' && r2.success_status === 'passed' && r2.score.scaled === '1' && r2.progress_measure === '1', JSON.stringify({score: r2.score, c: r2.completion_status, s: r2.success_status}));
  check('2004: Start again: one initialize, one terminate', second.calls.Initialize === 1 && second.calls.Terminate === 1, JSON.stringify(second.calls));
  const plain = await visit(browser, url, '2004', {...fresh, scaled_passing_score: ''}, {steps: [keys.both], errors});
  check('2004: no mastery score: no success status', plain.record.completion_status === 'completed' && plain.record.success_status === 'unknown', plain.record.success_status);
  return {first: r1, second: r2};
}

// ---- cmi5: the launching system's side, a record store and a fetch endpoint ----

async function cmi5(browser, url, errors) {
  const {startRecordStore} = await import(pathToFileURL(join(source, 'tests/lrs/lrs.mjs')).href);
  const store = await startRecordStore({modules: join(build, 'lrs')});
  // The launching system: a fetch endpoint that hands out a token once (an error at a second
  // fetch, garbage at /garbage), and the record store's endpoint with the State API beside it,
  // where the launch data lies; statements go on to the record store.
  let fetched = 0;
  const states = new Map();
  const cors = {'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'Authorization, Content-Type, X-Experience-API-Version',
                'Access-Control-Allow-Methods': 'GET, PUT, POST, OPTIONS'};
  const token = Buffer.from('key:secret').toString('base64');
  const launcher = createServer(async (request, response) => {
    const chunks = [];
    for await (const c of request) chunks.push(c);
    const body = Buffer.concat(chunks);
    const url = new URL(request.url, 'http://x');
    if (process.env.QUILLBY_PLATFORM_LOG) console.log(request.method, request.url.slice(0, 60), body.length, request.headers['content-type']);
    if (request.method === 'OPTIONS') return response.writeHead(204, cors).end();
    if (url.pathname === '/garbage') return response.writeHead(200, {...cors, 'Content-Type': 'text/html'}).end('<html>not json</html>');
    if (url.pathname === '/fetch-any') return response.writeHead(200, {...cors, 'Content-Type': 'application/json'}).end(JSON.stringify({'auth-token': token}));
    if (url.pathname === '/fetch') {
      ++fetched;
      return response.writeHead(200, {...cors, 'Content-Type': 'application/json'})
        .end(JSON.stringify(fetched === 1 ? {'auth-token': token} : {'error-code': '1', 'error-text': 'Already in use'}));
    }
    // The alternate request syntax of a page that closes: the headers are fields of the form.
    const form = url.searchParams.has('method') ? new URLSearchParams(body.toString()) : null;
    const authorization = form ? form.get('Authorization') : request.headers.authorization;
    if (authorization !== 'Basic ' + token) return response.writeHead(401, cors).end();
    if (url.pathname === '/xapi/activities/state') {
      const key = ['stateId', 'activityId', 'agent', 'registration'].map((k) => url.searchParams.get(k)).join('|');
      if (request.method === 'PUT') {
        states.set(key, body.toString());
        return response.writeHead(204, cors).end();
      }
      if (!states.has(key)) return response.writeHead(404, cors).end();
      return response.writeHead(200, {...cors, 'Content-Type': 'application/json'}).end(states.get(key));
    }
    const answer = await fetch(store.endpoint + url.pathname.replace(/^\/xapi\//, '') + url.search,
      {method: request.method, headers: {Authorization: authorization, 'X-Experience-API-Version': '1.0.3',
                                         'Content-Type': request.headers['content-type'] || 'application/json'},
       body: ['GET', 'HEAD'].includes(request.method) ? undefined : body});
    response.writeHead(answer.status, {...cors, 'Content-Type': answer.headers.get('content-type') || 'application/json'}).end(Buffer.from(await answer.arrayBuffer()));
  });
  await new Promise((r) => launcher.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${launcher.address().port}`;
  const fetchUrl = base + '/fetch';
  const endpoint = base + '/xapi/';
  const basic = 'Basic ' + token;
  const xapi = (path) => fetch(store.endpoint + path, {headers: {Authorization: basic, 'X-Experience-API-Version': '1.0.3'}});
  const actor = {objectType: 'Agent', name: 'Ann Doe', account: {homePage: 'https://school.example', name: 'ann'}};
  const registration = '6f1b1c2e-3c4d-4e5f-8a9b-0c1d2e3f4a5b';
  const activityId = 'https://school.example/course/quillby/activity';
  const sessionId = 'b8a0b4c6-1111-4222-8333-444455556666';
  const launchData = {contextTemplate: {extensions: {'https://w3id.org/xapi/cmi5/context/extensions/sessionid': sessionId},
                                        contextActivities: {grouping: [{id: 'https://quillby.invalid/course-practice-1/activity'}]}},
                      launchMode: 'Normal', moveOn: 'CompletedAndPassed', masteryScore: 0.8};
  states.set(['LMS.LaunchData', activityId, JSON.stringify(actor), registration].join('|'), JSON.stringify(launchData));
  const query = (over = {}) => '?' + new URLSearchParams({practice: '1', endpoint, fetch: fetchUrl,
    actor: JSON.stringify(actor), registration, activityId, ...over});
  const page = await browser.newPage();
  // A state document not kept yet is a 404, which the browser notes in its console.
  const noted = [];
  watch(page, noted);
  await page.goto(url + 'platform.html');
  await page.evaluate((files) => localStorage.setItem('quillby.lessons', JSON.stringify(files)), fixtureLessons);
  await page.goto(url + 'content/index.html' + query());
  await page.waitForFunction(() => window.quillby && quillby.frames > 0, {timeout: 30000});
  await page.focus('#screen');
  await run(page, keys.both + ' Esc q');
  await page.waitForFunction(() => /Results go to the learning platform for Ann Doe/.test(document.getElementById('platform-state').textContent), {timeout: 10000})
    .catch(() => {});
  const said = await page.$eval('#platform-state', (e) => e.textContent);
  errors.push(...noted.filter((e) => !/status of 404/.test(e)));
  await page.goto('about:blank');
  await new Promise((r) => setTimeout(r, 1000));
  const answer = await xapi('statements?' + new URLSearchParams({registration, ascending: 'true', limit: '100'}));
  const body = await answer.json();
  const statements = body.statements || [];
  const verbs = statements.map((s) => s.verb.id.replace(/.*\//, ''));
  check('cmi5: the page says where the results go', /for Ann Doe/.test(said), said);
  check('cmi5: one fetch for the launch', fetched === 1, String(fetched));
  check('cmi5: initialized first, answered for each paragraph, completed, passed, terminated last',
        verbs.join(' ') === 'initialized answered answered completed passed terminated', verbs.join(' '));
  const byVerb = (v) => statements.find((s) => s.verb.id.endsWith('/' + v));
  const categories = (s) => (s?.context?.contextActivities?.category || []).map((c) => c.id.replace(/.*\//, '')).sort().join(',');
  check('cmi5: every statement has the session and the registration', statements.every((s) => s.context.registration === registration &&
        s.context.extensions['https://w3id.org/xapi/cmi5/context/extensions/sessionid'] === sessionId), JSON.stringify(statements.map((s) => s.context)));
  check('cmi5: the defined statements carry the cmi5 category, completed and passed moveOn too',
        categories(byVerb('initialized')) === 'cmi5' && categories(byVerb('terminated')) === 'cmi5' &&
        categories(byVerb('completed')) === 'cmi5,moveon' && categories(byVerb('passed')) === 'cmi5,moveon' && categories(byVerb('answered')) === '',
        statements.map(categories).join(' | '));
  const answered = statements.filter((s) => s.verb.id.endsWith('/answered'));
  check('cmi5: answered: the paragraph, its score and the rules missed', answered.length === 2 && answered[0].object.id === activityId + '/practice1paragraph1' &&
        answered[0].result.score.scaled === 1 && typeof answered[0].result.extensions[activityId + '/rules-missed'] === 'object' &&
        answered[0].context.contextActivities.parent[0].id === activityId, JSON.stringify(answered[0]));
  const passed = byVerb('passed');
  check('cmi5: passed with its score and the mastery score', passed?.result?.success === true && passed.result.score.scaled === 1 &&
        passed.context.extensions['https://w3id.org/xapi/cmi5/context/extensions/masteryscore'] === 0.8 && /^PT/.test(passed.result.duration), JSON.stringify(passed));
  check('cmi5: terminated with the duration', /^PT/.test(byVerb('terminated')?.result?.duration || ''), JSON.stringify(byVerb('terminated')));

  // Three launches of one registration, each a session of its own: half done, then finished,
  // then done worse. The work is kept between them; completed and passed are said once, in the
  // launch that earns them, and a worse launch takes nothing back.
  const again = '7a2c2d3f-4d5e-4f60-9bac-1d2e3f4a5b6c', sessionKey = 'https://w3id.org/xapi/cmi5/context/extensions/sessionid';
  const launches = [];
  for (const [n, steps] of [[1, keys.firstRight], [2, keys.both], [3, keys.firstWrong]]) {
    const session = `c0ffee00-0000-4000-8000-00000000000${n}`;
    states.set(['LMS.LaunchData', activityId, JSON.stringify(actor), again].join('|'),
               JSON.stringify({...launchData, contextTemplate: {...launchData.contextTemplate, extensions: {[sessionKey]: session}}}));
    const p = await browser.newPage();
    const seen = [];
    watch(p, seen);
    await p.goto(url + 'content/index.html' + query({registration: again, fetch: base + '/fetch-any'}));
    await p.waitForFunction(() => window.quillby && quillby.frames > 0, {timeout: 30000});
    await p.focus('#screen');
    await run(p, steps + ' Esc q');
    await p.goto('about:blank');
    await new Promise((r) => setTimeout(r, 1000));
    await p.close();
    errors.push(...seen.filter((e) => !/status of 404/.test(e)));
    const all = (await (await xapi('statements?' + new URLSearchParams({registration: again, ascending: 'true', limit: '100'}))).json()).statements || [];
    const own = all.filter((st) => st.context.extensions[sessionKey] === session);
    launches.push({verbs: own.map((st) => st.verb.id.replace(/.*\//, '')).join(' '),
                   scores: own.filter((st) => st.verb.id.endsWith('/answered')).map((st) => st.result.score.raw).join(' ')});
  }
  check('cmi5: three launches: half done, finished, done worse',
        JSON.stringify(launches) === JSON.stringify([{verbs: 'initialized answered terminated', scores: '100'},
                                                    {verbs: 'initialized answered answered completed passed terminated', scores: '100 100'},
                                                    {verbs: 'initialized answered terminated', scores: '0'}]),
        JSON.stringify(launches));

  // Hostile launches: each said on the page in words, never a black screen.
  for (const [label, over, words] of [
    ['no endpoint', {endpoint: ''}, /names no record store/],
    ['an endpoint that is not a web address', {endpoint: 'javascript:alert(1)'}, /not a web address/],
    ['an actor that is not readable', {actor: '{"account":'}, /learner \(actor\) is not readable/],
    ['an actor with no account', {actor: '{"name":"x"}'}, /has no account/],
    ['a fetch URL that answers garbage', {fetch: fetchUrl.replace('/fetch', '/garbage')}, /would not let this activity sign in/],
    ['a fetch URL that fails', {fetch: 'http://127.0.0.1:9/none'}, /would not let this activity sign in/],
    ['a second fetch', {}, /would not let this activity sign in.*Already in use/],
    ['no launch data', {registration: '00000000-0000-4000-8000-000000000000', fetch: base + '/fetch-any'}, /no launch data/],
  ]) {
    const p = await browser.newPage();
    await p.goto(url + 'content/index.html' + query(over));
    await p.waitForFunction(() => window.quillby && (quillby.frames > 0 || quillby.endedStatus !== null), {timeout: 30000});
    const shown = await p.$eval('#platform-state', (e) => ({text: e.textContent, error: e.className === 'error', visible: e.checkVisibility()}));
    const running = await p.evaluate(() => quillby.frames > 0 && quillby.endedStatus === null);
    check(`cmi5: ${label}: said on the page, the activity runs`, shown.visible && shown.error && words.test(shown.text) && running, JSON.stringify(shown));
    await p.close();
  }
  await page.close();
  await new Promise((r) => launcher.close(r));
  await store.stop();
  return statements;
}

const dir = mkdtempSync(join(scratch, 'served-'));
const c12 = unpack(dir, 'c12', '1.2');
validate('1.2: the manifest is valid SCORM 1.2', c12, join(nodeDir, 'scorm12-schemas'),
         [['http://www.imsproject.org/xsd/imscp_rootv1p1p2', 'imscp_rootv1p1p2.xsd'], ['http://www.adlnet.org/xsd/adlcp_rootv1p2', 'adlcp_rootv1p2.xsd']]);
const manifest12 = readFileSync(join(c12, 'imsmanifest.xml'), 'utf8');
check('1.2: no mastery score unless asked for', !/masteryscore/.test(manifest12), manifest12);
const m12 = unpack(dir, 'm12', '1.2', ['--mastery', '80']);
validate('1.2: the manifest with a mastery score is valid', m12, join(nodeDir, 'scorm12-schemas'),
         [['http://www.imsproject.org/xsd/imscp_rootv1p1p2', 'imscp_rootv1p1p2.xsd'], ['http://www.adlnet.org/xsd/adlcp_rootv1p2', 'adlcp_rootv1p2.xsd']]);
check('1.2: the mastery score asked for', /<adlcp:masteryscore>80<\/adlcp:masteryscore>/.test(readFileSync(join(m12, 'imsmanifest.xml'), 'utf8')));
const imports2004 = [['http://www.imsglobal.org/xsd/imscp_v1p1', 'imscp_v1p1.xsd'], ['http://www.adlnet.org/xsd/adlcp_v1p3', 'adlcp_v1p3.xsd'],
                     ['http://www.adlnet.org/xsd/adlseq_v1p3', 'adlseq_v1p3.xsd'], ['http://www.adlnet.org/xsd/adlnav_v1p3', 'adlnav_v1p3.xsd'],
                     ['http://www.imsglobal.org/xsd/imsss', 'imsss_v1p0.xsd']];
for (const [name, extra] of [['c2004', []], ['m2004', ['--mastery', '80']]]) {
  const content = unpack(dir, name, '2004', extra);
  validate(`2004: the manifest is valid SCORM 2004 4th edition${extra.length ? ' with a mastery score' : ''}`, content, join(nodeDir, 'scorm2004-schemas'), imports2004);
}
const cmi5Dir = unpack(dir, 'cmi5', 'cmi5', ['--mastery', '80']);
const course = readFileSync(join(cmi5Dir, 'cmi5.xml'), 'utf8');
check('cmi5: the course names the page, its link, the mastery score and moveOn', /<url>index.html\?practice=1<\/url>/.test(course) &&
      /masteryScore="0.80"/.test(course) && /moveOn="CompletedAndPassed"/.test(course), course);
// One served folder: the platform's page, both run-times and the package as "content".
const served = mkdtempSync(join(scratch, 'platform-'));
cpSync(c12, join(served, 'content'), {recursive: true});
for (const f of ['scorm12.min.js', 'scorm2004.min.js']) cpSync(join(nodeDir, 'node_modules/scorm-again/dist', f), join(served, f));
cpSync(join(source, 'hosts/web/test/platform.html'), join(served, 'platform.html'));
const server = await serve(served);
const {browser, close} = await launch();
const errors = [];
const report = {};
try {
  for (const [label, f] of [['SCORM 1.2', () => scorm12(browser, server.url, errors)], ['SCORM 2004', () => scorm2004(browser, server.url, errors)],
                            ['cmi5', () => cmi5(browser, server.url, errors)]]) {
    if (process.env.QUILLBY_PLATFORM_ONLY && !label.includes(process.env.QUILLBY_PLATFORM_ONLY)) continue;
    const begun = performance.now();
    try {
      report[label] = await f();
    } catch (e) {
      check(label, false, e.stack);
    }
    console.log(`${label}: ${((performance.now() - begun) / 1000).toFixed(1)} s`);
  }
  check('no page errors', errors.length === 0, errors.join('\n'));
  if (process.env.QUILLBY_PLATFORM_REPORT) writeFileSync(process.env.QUILLBY_PLATFORM_REPORT, JSON.stringify(report, null, 1));
} finally {
  await close();
  await server.close();
  rmSync(scratch, {recursive: true, force: true});
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
