// The page's side of a learning platform: a SCORM 1.2 or SCORM 2004 run-time in a frame above
// the page, or a cmi5 launch named in the page's address. The page loads this only when it is
// started so (quillby-platform.js), and hands it what it needs of the page (`page`: the
// address's parameters, the run-time found, a way to say how recording goes).
//
// The program sends its progress after each result (tools/progress.h): the score a platform sees
// is the pupil's best progress through the package, which never falls; it is the same for each
// kind of platform, which only write it in their own words.
var quillbyPlatform = (() => {
  const finishDelay = 5000; // ms for a reloaded page to take over its launch before it ends

  // Times as each standard writes them.
  const two = (n) => String(Math.floor(n)).padStart(2, '0');
  // SCORM 1.2's HHHH:MM:SS.SS (at most 9999 hours).
  function timespan12(ms) {
    const s = Math.min(ms, 9999 * 3600000 + 3599990) / 1000;
    const cents = Math.floor(s * 100) % 100;
    return `${two(s / 3600)}:${two(s / 60 % 60)}:${two(s % 60)}.${two(cents)}`;
  }
  // An ISO 8601 duration: PT1H2M3.45S.
  function duration(ms) {
    const s = Math.max(0, ms) / 1000;
    const h = Math.floor(s / 3600), m = Math.floor(s / 60) % 60, rest = (Math.floor((s % 60) * 100) / 100).toFixed(2);
    return `PT${h ? h + 'H' : ''}${m ? m + 'M' : ''}${rest}S`;
  }
  const clock12 = (d) => `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
  // SCORM 2004's time(second,10,0): the local time without its offset.
  const stamp2004 = (d) => `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}T${clock12(d)}`;

  // A launch, kept on the platform's window while the page reloads inside it ("Start again",
  // the browser's reload): the reloaded page goes on with the run-time's session instead of
  // starting one that the platform would refuse. The session ends only when no page takes it
  // over within finishDelay.
  function launchOf(w, api) {
    const launch = w.quillbyLaunch;
    if (launch && launch.api === api && Date.now() < launch.endsAt) {
      w.clearTimeout(launch.timer);
      launch.endsAt = Infinity;
      return launch;
    }
    return null;
  }

  // The session's end, made in the platform's own window so that it runs there after this page
  // has gone (a function of this page would not); 0 where the platform forbids making one.
  function endLater(w, global, method) {
    try {
      // The timer is set by the platform's window itself: one this page set would go with it.
      const later = new w.Function('delay', `return setTimeout(() => { const api = window.${global}; if (api) api.${method}(''); }, delay);`);
      return later(finishDelay);
    } catch (e) {
      return 0;
    }
  }

  // ---- what the page says ----

  // A refusal or an error of the platform's run-time, in words: what was not recorded, and
  // the platform's own code and words for it.
  function refusal(what, code, text) {
    const reason = code && code !== '0' ? ` (the platform's error ${code}${text ? ': ' + text : ''})` : '';
    return `The learning platform did not take ${what}${reason}. This visit's work may be missing from the gradebook: tell the teacher.`;
  }

  // ---- SCORM 1.2 and SCORM 2004: one session, in the words of each ----

  const dialects = {
    '1.2': {
      initialize: 'LMSInitialize', get: 'LMSGetValue', set: 'LMSSetValue', commit: 'LMSCommit',
      finish: 'LMSFinish', lastError: 'LMSGetLastError', errorText: 'LMSGetErrorString',
      name: 'cmi.core.student_name', entry: 'cmi.core.entry', mode: 'cmi.core.lesson_mode',
      suspend: 'cmi.suspend_data', suspendLimit: 4096, mastery: 'cmi.student_data.mastery_score',
      interactionLimit: 250, objectiveLimit: 100,
    },
    '2004': {
      initialize: 'Initialize', get: 'GetValue', set: 'SetValue', commit: 'Commit',
      finish: 'Terminate', lastError: 'GetLastError', errorText: 'GetErrorString',
      name: 'cmi.learner_name', entry: 'cmi.entry', mode: 'cmi.mode',
      suspend: 'cmi.suspend_data', suspendLimit: 64000, mastery: 'cmi.scaled_passing_score',
      interactionLimit: 250, objectiveLimit: 100,
    },
  };

  // What a teacher calls each thing written.
  function whatOf(element) {
    if (/score/.test(element) && /objectives/.test(element)) return 'a rule\'s score';
    if (/objectives/.test(element)) return 'a rule\'s record';
    if (/interactions/.test(element)) return 'a paragraph\'s or an article\'s result';
    if (/score/.test(element)) return 'the score';
    if (/status/.test(element)) return 'the status';
    if (/suspend_data/.test(element)) return 'the work done so far';
    if (/session_time/.test(element)) return 'the time spent';
    if (/progress_measure/.test(element)) return 'the progress';
    return element;
  }

  function scormSession(api, version, w, page) {
    const d = dialects[version];
    const is12 = version === '1.2';
    let problem = ''; // the first refusal, said until the visit ends
    let ended = false;
    const failed = (what, e) => {
      if (problem) return;
      problem = e ? `The learning platform failed while recording ${what} (${e.message || e}). This visit's work may be missing from the gradebook: tell the teacher.`
        : refusal(what, errorCode(), errorText());
      page.say(problem, true);
    };
    const errorCode = () => {
      try {
        return String(api[d.lastError]());
      } catch (e) {
        return '';
      }
    };
    const errorText = () => {
      try {
        return String(api[d.errorText](errorCode()) || '');
      } catch (e) {
        return '';
      }
    };
    // Every call is guarded: a run-time that throws is a refusal said in words.
    const call = (method, what, ...args) => {
      try {
        const result = String(api[method](...args));
        if (result !== 'true') failed(what);
        return result === 'true';
      } catch (e) {
        failed(what, e);
        return false;
      }
    };
    const get = (element) => {
      try {
        const value = api[d.get](element);
        return value == null ? '' : String(value);
      } catch (e) {
        return '';
      }
    };
    const set = (element, value) => call(d.set, whatOf(element), element, String(value));

    let launch = launchOf(w, api);
    if (!launch) {
      launch = {api, started: Date.now(), endsAt: Infinity, timer: 0};
      if (!call(d.initialize, 'the start of this visit', '')) {
        return {recording: false, state: () => problem};
      }
      w.quillbyLaunch = launch;
    }
    const mode = get(d.mode);
    const review = mode === 'review';
    const browse = mode === 'browse';
    const entry = get(d.entry);
    // A new attempt of the platform's starts from nothing, whatever it still holds.
    const kept = entry === 'ab-initio' ? '' : get(d.suspend);
    const masteryText = get(d.mastery).trim();
    let mastery = masteryText === '' || isNaN(Number(masteryText)) ? null : Number(masteryText);
    if (mastery !== null && !is12) mastery *= 100; // scaled_passing_score is -1 to 1
    let interactions = Number(get('cmi.interactions._count')) || 0;
    let objectives = Number(get('cmi.objectives._count')) || 0;
    const statusElement = is12 ? 'cmi.core.lesson_status' : 'cmi.completion_status';
    const rank = {'': 0, 'not attempted': 0, unknown: 0, browsed: 1, incomplete: 2, failed: 3, completed: 4, passed: 5};
    let status = get(statusElement);
    let success = is12 ? '' : get('cmi.success_status');
    let storedRaw = Number(get(is12 ? 'cmi.core.score.raw' : 'cmi.score.raw'));
    if (isNaN(storedRaw)) storedRaw = -1;
    const itemsAt = new Map(); // an item's interaction, by its place among the items scored
    let lastResult = Date.now();

    function writeStatus(p) {
      if (is12) {
        let next = p.complete ? 'completed' : 'incomplete';
        // With a mastery score the standard has the platform judge the score itself.
        if (mastery !== null) next = p.score >= mastery ? 'passed' : 'failed';
        if (browse) next = 'browsed';
        // A status never goes back: a pupil who finished stays finished.
        if ((rank[next] || 0) > (rank[status] || 0) && set(statusElement, next)) status = next;
        return;
      }
      const completion = p.complete ? 'completed' : 'incomplete';
      if (completion !== status && rank[completion] > (rank[status] || 0) && set(statusElement, completion)) status = completion;
      if (mastery !== null) {
        const next = p.score >= mastery ? 'passed' : 'failed';
        if (next !== success && !(success === 'passed') && set('cmi.success_status', next)) success = next;
      }
      if (p.items) set('cmi.progress_measure', (p.done / p.items).toFixed(4).replace(/\.?0+$/, '') || '0');
    }

    function writeScore(p) {
      // The score never falls, whatever the platform held from before.
      if (p.score < storedRaw) return;
      const base = is12 ? 'cmi.core.score.' : 'cmi.score.';
      set(base + 'min', '0');
      set(base + 'max', '100');
      set(base + 'raw', String(p.score));
      if (!is12) set('cmi.score.scaled', String(p.score / 100));
      storedRaw = p.score;
    }

    function writeObjectives(p) {
      p.objectives.forEach((o, i) => {
        if (i >= d.objectiveLimit || i > objectives) return;
        const base = `cmi.objectives.${i}.`;
        const id = is12 ? o.id : 'urn:quillby:rule:' + o.id;
        if (!set(base + 'id', id)) return;
        objectives = Math.max(objectives, i + 1);
        set(base + 'score.min', '0');
        set(base + 'score.max', '100');
        set(base + 'score.raw', String(o.score));
        if (is12) {
          set(base + 'status', o.complete ? 'completed' : 'incomplete');
        } else {
          set(base + 'score.scaled', String(o.score / 100));
          set(base + 'completion_status', o.complete ? 'completed' : 'incomplete');
          set(base + 'description', o.description);
        }
      });
    }

    // The item's interaction: its best try, at the item's own place (the order in which the
    // items were first scored), so that a teacher finds one line for each.
    function writeInteraction(item, latency) {
      if (item.score < 0 || !item.improved) return;
      const at = itemsAt.has(item.order) ? itemsAt.get(item.order) : Math.min(item.order, interactions);
      if (at >= d.interactionLimit) return;
      const base = `cmi.interactions.${at}.`;
      const now = new Date();
      if (!set(base + 'id', is12 ? item.id : 'urn:quillby:' + item.id)) return;
      itemsAt.set(item.order, at);
      interactions = Math.max(interactions, at + 1);
      set(base + 'type', 'performance');
      if (is12) {
        set(base + 'time', clock12(now));
        set(base + 'result', item.score === 100 ? 'correct' : 'wrong');
        set(base + 'latency', timespan12(latency));
      } else {
        set(base + 'timestamp', stamp2004(now));
        set(base + 'result', item.score === 100 ? 'correct' : 'incorrect');
        set(base + 'latency', duration(latency));
        set(base + 'description', `${item.name}: ${item.score}%`);
      }
      set(base + 'weighting', '1');
    }

    function progress(p) {
      if (!recording) return;
      const now = Date.now();
      if (p.item) writeInteraction(p.item, now - lastResult);
      if (p.item) lastResult = now;
      writeObjectives(p);
      writeScore(p);
      writeStatus(p);
      if (p.suspend.length > d.suspendLimit) failed('the work done so far, which is longer than the platform keeps');
      else set(d.suspend, p.suspend);
      call(d.commit, 'the results', '');
      page.say(problem || stateText(), !!problem);
    }

    const recording = !review;
    const stateText = () => review ? 'The learning platform shows this activity for review: nothing new goes to its gradebook.'
      : `Results go to the learning platform${pupil ? ' for ' + pupil : ''}.`;
    const pupil = get(d.name).trim();
    if (recording && (!status || status === 'not attempted' || status === 'unknown')) {
      const first = browse && is12 ? 'browsed' : 'incomplete';
      if (set(statusElement, first)) status = first;
      call(d.commit, 'the start of this visit', '');
    }

    // The end of the page: the time spent, the work kept for the next visit, and the session
    // ended unless a reloaded page takes it over.
    function close() {
      if (ended) return;
      ended = true;
      if (recording) {
        const spent = Date.now() - launch.started;
        set(is12 ? 'cmi.core.session_time' : 'cmi.session_time', is12 ? timespan12(spent) : duration(spent));
        set(is12 ? 'cmi.core.exit' : 'cmi.exit', 'suspend');
        call(d.commit, 'the results', '');
      }
      launch.endsAt = Date.now() + finishDelay;
      launch.timer = endLater(w, is12 ? 'API' : 'API_1484_11', d.finish);
      if (!launch.timer) {
        launch.endsAt = 0;
        call(d.finish, 'the end of this visit', '');
      }
    }

    return {
      recording, pupil: pupil || 'pupil', kept: () => kept, progress, close,
      state: () => problem || stateText(),
    };
  }

  // ---- cmi5: a launch with its parameters in the address, statements to a record store ----

  const cmi5Category = {id: 'https://w3id.org/xapi/cmi5/context/categories/cmi5'};
  const moveOnCategory = {id: 'https://w3id.org/xapi/cmi5/context/categories/moveon'};
  const sessionKey = 'https://w3id.org/xapi/cmi5/context/extensions/sessionid';
  const masteryKey = 'https://w3id.org/xapi/cmi5/context/extensions/masteryscore';
  const verbs = {
    initialized: 'http://adlnet.gov/expapi/verbs/initialized',
    completed: 'http://adlnet.gov/expapi/verbs/completed',
    passed: 'http://adlnet.gov/expapi/verbs/passed',
    failed: 'http://adlnet.gov/expapi/verbs/failed',
    terminated: 'http://adlnet.gov/expapi/verbs/terminated',
    answered: 'http://adlnet.gov/expapi/verbs/answered',
  };
  const stateId = 'quillby-progress'; // this activity's own state, beside the launch data

  function uuid() {
    if (crypto.randomUUID) return crypto.randomUUID();
    const b = crypto.getRandomValues(new Uint8Array(16));
    b[6] = b[6] & 0x0f | 0x40;
    b[8] = b[8] & 0x3f | 0x80;
    const h = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
    return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
  }

  // The launch's parameters, or what is wrong with them in words.
  function cmi5Launch(params) {
    const wrong = (what) => ({error: `This activity was opened with a launch link that cannot be used: ${what}. Open it again from the learning platform.`});
    const url = (name) => {
      const value = params.get(name);
      if (!value) return null;
      try {
        const u = new URL(value);
        return /^https?:$/.test(u.protocol) ? u : null;
      } catch (e) {
        return null;
      }
    };
    const endpoint = url('endpoint'), fetchUrl = url('fetch');
    if (!params.get('endpoint')) return wrong('it names no record store (endpoint)');
    if (!endpoint) return wrong('its record store (endpoint) is not a web address');
    if (!params.get('fetch')) return wrong('it gives no way to sign in (fetch)');
    if (!fetchUrl) return wrong('its sign-in address (fetch) is not a web address');
    let actor;
    try {
      actor = JSON.parse(params.get('actor') || '');
    } catch (e) {
      return wrong(params.has('actor') ? 'the learner (actor) is not readable' : 'it names no learner (actor)');
    }
    const account = actor && actor.account;
    if (!actor || typeof actor !== 'object' || !account || typeof account.homePage !== 'string' || typeof account.name !== 'string' || !account.name)
      return wrong('the learner (actor) has no account');
    const registration = params.get('registration') || '';
    if (!/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i.test(registration)) return wrong('its registration is missing or not one');
    const activityId = params.get('activityId') || '';
    if (!/^[a-z][a-z0-9+.-]*:\S+$/i.test(activityId)) return wrong('its activity (activityId) is missing or not one');
    const base = endpoint.href.endsWith('/') ? endpoint.href : endpoint.href + '/';
    return {endpoint: base, fetchUrl: fetchUrl.href, actor, registration, activityId};
  }

  async function cmi5Session(launch, page) {
    const started = Date.now();
    let problem = '';
    const say = (text) => {
      if (!problem) problem = text;
      page.say(problem, true);
    };
    // The token, fetched once for the launch.
    let token;
    try {
      const answer = await fetch(launch.fetchUrl, {method: 'POST'});
      const body = await answer.json().catch(() => null);
      if (!body || typeof body !== 'object') throw new Error(`it answered ${answer.status} with no sign-in`);
      if (body['error-code'] !== undefined) throw new Error(`it refused (${body['error-code']}${body['error-text'] ? ': ' + body['error-text'] : ''})`);
      token = body['auth-token'];
      if (typeof token !== 'string' || !token) throw new Error('its answer holds no sign-in');
    } catch (e) {
      return {error: `The learning platform would not let this activity sign in to its record store: ${e.message}. Open the activity again from the learning platform; nothing of this visit is recorded.`};
    }
    const headers = {'Authorization': 'Basic ' + token, 'X-Experience-API-Version': '1.0.3'};
    const stateUrl = (id) => launch.endpoint + 'activities/state?' + new URLSearchParams({
      stateId: id, activityId: launch.activityId, agent: JSON.stringify(launch.actor), registration: launch.registration});
    const store = async (path, options, what) => {
      const answer = await fetch(path, {...options, headers: {...headers, ...(options.headers || {})}});
      if (!answer.ok && !(answer.status === 404 && options.method === undefined)) throw new Error(`${what}: the record store answered ${answer.status}`);
      return answer;
    };
    let data;
    try {
      const answer = await store(stateUrl('LMS.LaunchData'), {}, 'the launch data');
      data = answer.ok ? await answer.json() : null;
      if (!data || typeof data !== 'object' || !data.contextTemplate) throw new Error('the launch data is missing');
    } catch (e) {
      return {error: `The learning platform's record store gave this activity no launch data (${e.message}). Open the activity again from the learning platform; nothing of this visit is recorded.`};
    }
    let kept = '';
    try {
      const answer = await store(stateUrl(stateId), {}, 'the work done so far');
      if (answer.ok) kept = await answer.text();
    } catch (e) {
      kept = '';
    }
    let flags = {};
    const keptText = (() => {
      try {
        const k = JSON.parse(kept);
        flags = k.sent || {};
        return typeof k.suspend === 'string' ? k.suspend : '';
      } catch (e) {
        return '';
      }
    })();
    const mode = data.launchMode || 'Normal';
    const normal = mode === 'Normal';
    const mastery = typeof data.masteryScore === 'number' ? data.masteryScore * 100 : null;
    const moveOn = data.moveOn || 'NotApplicable';
    const sessionId = (data.contextTemplate.extensions || {})[sessionKey] || uuid();
    const activity = {id: launch.activityId, objectType: 'Activity'};

    // Statements in order: each is sent after the one before it. A cmi5 statement with a
    // completion or a success carries the moveOn category; the page's own (answered) no cmi5
    // category at all.
    let queue = Promise.resolve();
    function context(kind, extra = {}) {
      const template = JSON.parse(JSON.stringify(data.contextTemplate));
      template.registration = launch.registration;
      template.extensions = {...(template.extensions || {}), [sessionKey]: sessionId, ...extra};
      const activities = template.contextActivities || {};
      if (kind !== 'allowed') activities.category = [...(activities.category || []), cmi5Category];
      if (kind === 'moveOn') activities.category.push(moveOnCategory);
      if (kind === 'allowed') activities.parent = [...(activities.parent || []), activity];
      template.contextActivities = activities;
      return template;
    }
    const fail = (what) => (e) => say(`The learning platform's record store did not take ${what} (${e.message}). This visit's work may be missing from the gradebook: tell the teacher.`);
    // The last one, as the page goes, is sent at once (nothing queued would start then) in the
    // form a browser sends while a page closes: without a header that asks the store first, the
    // headers in the form's fields as the xAPI's alternate request syntax puts them.
    function post(url, method, body, what, last = false) {
      const closing = () => fetch(url + '?method=' + method, {method: 'POST', keepalive: true,
        headers: {'Content-Type': 'application/x-www-form-urlencoded'},
        body: new URLSearchParams({...headers, 'Content-Type': 'application/json', content: JSON.stringify(body)})});
      const sending = () => (last ? closing() : fetch(url, {method, body: JSON.stringify(body),
                                                          headers: {...headers, 'Content-Type': 'application/json'}}))
        .then((answer) => { if (!answer.ok) throw new Error(`it answered ${answer.status}`); })
        .catch(fail(what));
      queue = last ? sending() : queue.then(sending);
      return queue;
    }
    function send(verb, object, result, ctx, last = false) {
      const statement = {id: uuid(), actor: launch.actor, verb: {id: verbs[verb], display: {'en-US': verb}},
                         object, context: ctx, timestamp: new Date().toISOString()};
      if (result) statement.result = result;
      return post(launch.endpoint + 'statements', 'POST', statement, `the ${verb} statement`, last);
    }
    const keep = (suspend) => post(stateUrl(stateId), 'PUT', {suspend, sent: flags}, 'the work done so far');
    const spent = () => duration(Date.now() - started);
    send('initialized', activity, null, context('cmi5'));

    const extension = (name) => launch.activityId.replace(/\/?$/, '/') + name;
    let lastResult = Date.now();
    function answered(item, latency) {
      const object = {id: extension(item.id), objectType: 'Activity', definition: {
        name: {'en-US': item.name}, type: 'http://adlnet.gov/expapi/activities/cmi.interaction',
        interactionType: 'performance'}};
      send('answered', object, {score: {scaled: item.score / 100, raw: item.score, min: 0, max: 100},
                                success: item.score === 100, completion: item.done, duration: duration(latency),
                                extensions: {[extension('rules-missed')]: item.missed,
                                             [extension('small-letters-made-capital')]: item.made}},
           context('allowed'));
    }
    // completed once every item is done, passed or failed only with a mastery score, each once
    // for the registration, and none of them outside the Normal mode.
    function judged(p) {
      if (!normal) return;
      const score = {scaled: p.score / 100, raw: p.score, min: 0, max: 100};
      if (p.complete && !flags.completed) {
        flags.completed = true;
        send('completed', activity, {completion: true, duration: spent()}, context('moveOn'));
      }
      if (mastery === null || flags.passed) return;
      const extra = {[masteryKey]: mastery / 100};
      if (p.score >= mastery) {
        flags.passed = true;
        send('passed', activity, {success: true, score, duration: spent()}, context('moveOn', extra));
      } else if (p.complete && !flags.failed) {
        flags.failed = true;
        send('failed', activity, {success: false, score, duration: spent()}, context('moveOn', extra));
      }
    }
    function progress(p) {
      const now = Date.now();
      if (p.item && p.item.score >= 0) {
        answered(p.item, now - lastResult);
        lastResult = now;
      }
      judged(p);
      keep(p.suspend);
      page.say(problem || stateText(), !!problem);
    }

    let ended = false;
    function close() {
      if (ended) return;
      ended = true;
      send('terminated', activity, {duration: spent()}, context('cmi5'), true);
    }
    const name = launch.actor.name || launch.actor.account.name;
    const stateText = () => normal ? `Results go to the learning platform for ${name}.` : 'The learning platform shows this activity for review: nothing new goes to its gradebook.';
    // The session ends with the program: a page that closes may send nothing more.
    return {recording: true, pupil: name, kept: () => keptText, progress, close, endsWithProgram: true,
            state: () => problem || stateText()};
  }

  // What the page calls: the platform's side of this launch, or null with the reason said.
  async function start(page) {
    if (page.cmi5) {
      const launch = cmi5Launch(page.params);
      if (launch.error) return {recording: false, state: () => launch.error};
      const session = await cmi5Session(launch, page);
      if (session.error) return {recording: false, state: () => session.error};
      return session;
    }
    return scormSession(page.api, page.version, page.apiWindow, page);
  }

  // The page uses only a platform's side of its own build.
  return {build: '@QUILLBY_BUILD@', start, timespan12, duration};
})();
