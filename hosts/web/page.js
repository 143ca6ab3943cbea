// The page's side of the web host: the canvas, the page's keys and mouse, the speaker, the
// options in the page's address and the teacher's own lessons. The program's side is
// web_host.cpp, which reaches this through Module.host.

const lessonsKey = 'quillby.lessons'; // the teacher's files in the browser's storage
const resultsKey = 'quillby.results'; // the results file, as --results writes it
// The pupil of a browser of one pupil's own, set by the teacher; a shared browser asks at start.
const resultsOnKey = 'quillby.results-on', pupilKey = 'quillby.browser-pupil';
const checkLimit = 65537; // all of a file that the checker reads: 64 KiB and one byte to tell
const lessonName = /^(LEARN\.([1-9]|1[0-9]|20)|APPLY\.([1-9]|10))$/;
const lessonNames = [...Array(20)].map((_, i) => 'LEARN.' + (i + 1))
    .concat([...Array(10)].map((_, i) => 'APPLY.' + (i + 1)));
const inputKey = 0, inputButton = 1, inputPointer = 2, inputSpeech = 3;

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const stage = $('stage');
const context = canvas.getContext('2d', {alpha: false});
// The program reads the options in the address itself (?mono, ?volume=N, ?learn=N...) and
// refuses a bad value with its reason; the page reads only its own (?results, ?pupil).
const params = new URLSearchParams(location.search);
const optionOn = (name) => params.has(name) && ['', '1'].includes(params.get(name));

// The speaker: the PC speaker's square wave softened as the native hosts soften it (its third
// and fifth harmonics 19 and 28 dB below the fundamental, no others; hosts/common/tone_wave.h),
// at the frequency the program sets, faded in and out over 2 ms as a speaker switched at full
// swing clicks. Made on any audio context, so a test can render it offline.
const defaultVolume = 60;
// The peak level at a volume of 0 to 100: the square wave's old 0.18 at 100, quieter as its
// square below.
const levelOf = (volume) => 6000 / 32767 * (volume / 100) ** 2;
function makeSpeaker(audio) {
  const oscillator = audio.createOscillator();
  const gain = audio.createGain();
  // Sine terms of harmonics 1 to 5, alternating as a triangle wave's; the wave is normalised
  // to a peak of 1.
  const real = new Float32Array(6), imag = new Float32Array([0, 1, 0, -1 / 9, 0, 1 / 25]);
  oscillator.setPeriodicWave(audio.createPeriodicWave(real, imag));
  gain.gain.value = 0;
  oscillator.connect(gain).connect(audio.destination);
  oscillator.start();
  let hz = 0, volume = defaultVolume;
  function apply() {
    const t = audio.currentTime;
    if (hz) oscillator.frequency.setValueAtTime(hz, t);
    gain.gain.cancelScheduledValues(t);
    gain.gain.setValueAtTime(gain.gain.value, t);
    gain.gain.linearRampToValueAtTime(hz ? levelOf(volume) : 0, t + 0.002);
  }
  return {
    set(newHz) { hz = newHz; apply(); },
    volume(v) { volume = v; apply(); },
  };
}

// The first audio context takes a while to make: it is made on the first key or click (which
// the browser's autoplay rule asks for anyway), and takes the tone already sounding.
const sound = {
  speaker: null, hz: 0, volume: defaultVolume,
  start() {
    if (this.speaker || !window.AudioContext) return;
    try {
      this.speaker = makeSpeaker(new AudioContext());
    } catch (e) {
      return; // no audio: the program runs silently
    }
    this.speaker.volume(this.volume);
    this.speaker.set(this.hz);
  },
  set(hz) { this.hz = hz; if (this.speaker) this.speaker.set(hz); },
  setVolume(v) { this.volume = v; if (this.speaker) this.speaker.volume(v); },
};

// Reading aloud through the browser's own speech: the words in one utterance, each word's
// start (its boundary event) and the end handed to the program as input. Where the browser has
// no speech, says it has no voice, or fails to speak, the program says that no voice is
// installed and goes on.
const noVoice = ['synthesis-unavailable', 'synthesis-failed', 'voice-unavailable',
                 'language-unavailable', 'audio-hardware'];
const speech = {
  voicesListed: false, // the browser has listed its voices (none, in a browser without any)
  broken: false,       // an utterance failed before its first word: no voice speaks here
  start() {
    try {
      const synth = window.speechSynthesis;
      if (!synth) return;
      if (synth.getVoices().length) this.voicesListed = true;
      synth.addEventListener('voiceschanged', () => { this.voicesListed = true; });
    } catch (e) {
      // a speech engine that cannot be asked: say() finds out again
    }
  },
  say(lines, id, rate) {
    try {
      return this.utter(lines, id, rate);
    } catch (e) {
      return 0; // an engine that throws has no voice for the program
    }
  },
  utter(lines, id, rate) {
    const synth = window.speechSynthesis;
    if (!synth || !window.SpeechSynthesisUtterance || this.broken) return 0;
    // The voices may not be listed yet on the first question; the browser's default speaks then.
    const voices = synth.getVoices ? synth.getVoices() : [];
    if (!voices.length && this.voicesListed) return 0;
    const words = lines.split('\n').filter((w) => w !== '');
    const starts = [];
    let text = '';
    for (const w of words) {
      if (text) text += ' ';
      starts.push(text.length);
      text += w;
    }
    const wordAt = (index) => {
      let i = 0;
      while (i + 1 < starts.length && starts[i + 1] <= index) ++i;
      return i;
    };
    synth.cancel();
    const u = new SpeechSynthesisUtterance(text);
    // The voice of the lessons' English (en-GB for ?lessons=uk), else any English one.
    u.lang = lessons.lang;
    u.rate = Math.min(10, Math.max(0.1, rate / 175));
    const lang = (v) => (v.lang || '').replace('_', '-').toLowerCase();
    const english = voices.find((v) => lang(v) === lessons.lang.toLowerCase()) ||
        voices.find((v) => /^en/.test(lang(v)));
    if (english) u.voice = english;
    let spoke = false;
    u.onboundary = (e) => {
      if (e.name && e.name !== 'word') return;
      spoke = true;
      host.push([inputSpeech, id, wordAt(e.charIndex || 0), 0, 0]);
    };
    u.onend = () => host.push([inputSpeech, id, -1, 0, 0]);
    // Failing before the first word for want of a voice or a sound device is the machine's:
    // from then on R says that no voice is installed.
    u.onerror = (e) => {
      if (!spoke && noVoice.includes(e && e.error)) this.broken = true;
      host.push([inputSpeech, id, -1, 0, 0]);
    };
    synth.speak(u);
    return 1;
  },
  stop() {
    try {
      if (window.speechSynthesis) speechSynthesis.cancel();
    } catch (e) {
      // nothing is being said by an engine that cannot stop
    }
  },
};
speech.start();

// The screen as text for screen readers: the rows as lines (a box's text alone while one is
// up), the cursor's letter and place, and what changed once the screen has settled (a new
// screen, a message, a score) in a polite live region, so that a title's animation or a
// cursor's steps are not read out line by line. A box is read whole; when it closes, only the
// rows of the page that changed since the page was last read.
const screenCopy = {
  lines: [], box: false, announced: [], timer: 0,
  update(text, box, col, row, ch) {
    $('screen-copy').textContent = text;
    this.lines = text.split('\n');
    this.box = box;
    const letter = ch === ' ' ? 'a blank' : ch;
    $('screen-cursor').textContent = col >= 0 ? `Cursor on ${letter}, row ${row + 1}, column ${col + 1}` : '';
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.announce(), 300);
  },
  announce() {
    const before = this.box ? [] : this.announced;
    const changed = this.lines.filter((line, i) => line.trim() !== '' && line !== before[i]);
    if (!this.box) this.announced = this.lines;
    if (changed.length) $('screen-news').textContent = changed.join('\n');
  },
};

const host = {
  queue: [],
  wake: null,
  sleeping: false,
  forKey: false,
  cols: 40, rows: 25,
  pictureWidth: 640, pictureHeight: 400, // the picture in the canvas, in the display's pixels
  tones: [],        // [tick, hz] for every change of the speaker
  firstFrame: 0,    // performance.now() of the first picture
  frames: 0,        // pictures drawn, and when the last one was
  lastFrame: 0,
  endedStatus: null,

  // The picture is width x height pixels at `pointer`, the area x, y, w, h of it new. The
  // canvas is as many pixels as the picture, so the browser shows them as they are.
  blit(pointer, width, height, x, y, w, h, cols, rows) {
    if (this.pictureWidth !== width || this.pictureHeight !== height) {
      this.pictureWidth = width;
      this.pictureHeight = height;
      showCanvasSize();
      x = 0; y = 0; w = width; h = height; // a new size clears the canvas
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0, x, y, w, h);
    this.cols = cols;
    this.rows = rows;
    this.lastFrame = performance.now();
    if (this.frames++) return;
    this.firstFrame = this.lastFrame;
    // The page's own files are in: the service worker that keeps the app for use with no
    // network (index.html starts it, on a page of its own) keeps what a start needs.
    if (served && window.top === window && navigator.serviceWorker)
      navigator.serviceWorker.ready.then((r) => r.active && r.active.postMessage({keep: location.href}));
  },
  // A press goes to the PC once the program has taken the one before (or left it for a
  // second: a press it does not look for), and what came after the press waits behind it, in
  // order. The PC keeps only a few presses: clicks faster than the program acts on them (each
  // letter changed sounds for a fifth of a second) would be lost there, as keys are not.
  holding: false,
  held() {
    const e = this.queue[0];
    this.holding = !!e && e[0] === inputButton && e[2] === 1 && !Module._web_input_wanted();
    return this.holding;
  },
  inputPending() { return this.queue.length && !this.held() ? this.queue.length : 0; },
  nextInput(out) {
    if (!this.queue.length || this.held()) return 0;
    HEAP32.set(this.queue.shift(), out >> 2);
    return 1;
  },
  push(e) {
    const last = this.queue[this.queue.length - 1];
    if (e[0] === inputPointer && last && last[0] === inputPointer) this.queue.pop();
    if (this.queue.length < 512) this.queue.push(e); // past that, as a PC's full buffer, input is lost
    if (e[0] !== inputPointer && this.wake) this.wake();
  },
  sleep(ms, forKey) {
    // A press held back is looked at again shortly: it goes once its second is up.
    if (this.holding) ms = ms < 0 ? 100 : Math.min(ms, 100);
    return new Promise((resolve) => {
      let timer = 0;
      this.sleeping = true;
      this.forKey = !!forKey;
      this.wake = () => {
        clearTimeout(timer);
        this.wake = null;
        this.sleeping = false;
        resolve();
      };
      if (ms >= 0) timer = setTimeout(this.wake, Math.ceil(ms));
    });
  },
  // The program waits, having looked for a key and found none, and no input is on its way.
  waitingForInput() {
    return this.sleeping && this.forKey && this.queue.length === 0 && !!Module._web_input_wanted();
  },
  tone(hz, tick) {
    if (this.tones.length >= 4096) this.tones.shift();
    this.tones.push([tick, hz]);
    sound.set(hz);
  },
  ended(status, message) {
    this.endedStatus = status;
    if (results.platform && results.platform.endsWithProgram) results.platform.close();
    sound.set(0);
    canvas.hidden = true;
    $('ended').hidden = false;
    $('ended-text').textContent = status === 0 ? 'Quillby has ended.'
        : 'Quillby stopped: ' + (message || 'status ' + status) + '.';
    $('again').focus();
  },
  // The volume the program starts at (?volume=N), or the sound off for good (?quiet).
  soundSetting(volume, quiet) { soundStarts(volume, quiet); },
  resultsPupil(header) { return results.pupilFor(header); },
  resultsFromPlatform() { return results.fromPlatform(); },
  resultsKept(which) { return results.kept(which); },
  result(row, progress) { results.add(row, progress); },
  speak(lines, id, rate) { return speech.say(lines, id, rate); },
  stopSpeaking() { speech.stop(); },
  screenCopy(text, box, col, row, ch) { screenCopy.update(text, box, col, row, ch); },
  // The screen as the headless host writes it with --dump.
  screenText() { return UTF8ToString(Module._web_screen_dump()); },
  // For the tests and benchmarks, which see only this object: the program's memory, and the
  // speaker on any audio context with the level of a volume.
  memoryBytes() { return HEAPU8.length; },
  makeSpeaker,
  levelOf,
};

// ---- the picture's size: the room the page has, in the display's own pixels ----

// The program draws the picture for the room, in cells of whole pixels of the display; the
// canvas takes the picture's size in those pixels and shows it at that size, unscaled.
// A canvas whose size in points is not whole is drawn resampled too: it is made as many whole
// points as hold the picture, the picture at its top left and black to the right and below.
function showCanvasSize() {
  const ratio = window.devicePixelRatio || 1;
  const points = (pixels) => Math.ceil(pixels / ratio - 1e-6);
  const width = Math.round(points(host.pictureWidth) * ratio);
  const height = Math.round(points(host.pictureHeight) * ratio);
  const cleared = canvas.width !== width || canvas.height !== height;
  if (cleared) {
    canvas.width = width;
    canvas.height = height;
  }
  canvas.style.width = points(host.pictureWidth) + 'px';
  canvas.style.height = points(host.pictureHeight) + 'px';
  alignCanvas();
  return cleared;
}

// A canvas that starts between two points is drawn resampled, a line of its letters doubled
// here and lost there: it is moved onto the nearest whole point.
function alignCanvas() {
  canvas.style.left = canvas.style.top = '0';
  const r = canvas.getBoundingClientRect();
  const nudge = (v) => Math.round(v) - v + 'px';
  canvas.style.left = nudge(r.left + window.scrollX);
  canvas.style.top = nudge(r.top + window.scrollY);
}

// The room: the stage's width and, in full screen, the screen's height; otherwise the height
// from the stage's top to the bottom of the window, so that the whole screen shows without
// scrolling, and at least a third of the window.
function room() {
  const ratio = window.devicePixelRatio || 1;
  if (document.fullscreenElement === stage)
    return [Math.floor(window.innerWidth * ratio), Math.floor(window.innerHeight * ratio)];
  const top = stage.getBoundingClientRect().top + window.scrollY;
  const height = Math.max(window.innerHeight / 3, window.innerHeight - top);
  return [Math.floor(stage.clientWidth * ratio), Math.floor(height * ratio)];
}

let programReady = false; // the program's functions can be called
function fitCanvas() {
  const cleared = showCanvasSize();
  const [w, h] = room();
  const share = settings.size; // the pupil's choice of size
  if (programReady) Module._web_room(Math.floor(w * share), Math.floor(h * share), cleared ? 1 : 0);
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (stage.requestFullscreen) stage.requestFullscreen().then(() => canvas.focus(), () => {});
}

// ---- keys and mouse ----

function modifiers(e) {
  return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('CapsLock') ? 8 : 0) |
      (e.getModifierState && e.getModifierState('NumLock') ? 16 : 0) | (e.metaKey ? 32 : 0);
}

canvas.addEventListener('keydown', (e) => {
  sound.start();
  // Tab stays on the screen, so that the program's keys do too (Space would press a button);
  // Shift+Tab leaves it for the page's buttons, from which Shift+Tab comes back.
  if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) {
    e.preventDefault();
    if (e.shiftKey) $('fullscreen').focus();
    return;
  }
  if (!Module._web_key_down || e.isComposing) return;
  const top = stackSave();
  const k = Module._web_key_down(allocateUTF8OnStack(e.key), allocateUTF8OnStack(e.code),
                                 modifiers(e)) >>> 0;
  stackRestore(top);
  const use = k & 0xFF;
  if (use === 0) return; // the browser's key
  e.preventDefault();
  if (use === 2) {
    if (!e.repeat) toggleFullscreen();
    return;
  }
  const scan = (k >>> 8) & 0xFF, character = (k >>> 16) & 0xFF, shift = k >>> 24;
  if (scan || character) host.push([inputKey, scan, character, shift, 0]);
});

function cellOf(e) {
  const r = canvas.getBoundingClientRect();
  const x = (e.clientX - r.left) / r.width * canvas.width / host.pictureWidth * host.cols;
  const y = (e.clientY - r.top) / r.height * canvas.height / host.pictureHeight * host.rows;
  const clamp = (v, n) => Math.min(n - 1, Math.max(0, Math.floor(v)));
  return [clamp(x, host.cols), clamp(y, host.rows)];
}

const buttonOf = {0: 0, 2: 1, 1: 2}; // left, right, middle as the mouse driver counts them
const buttonsDown = new Set();

canvas.addEventListener('pointerdown', (e) => {
  sound.start();
  canvas.focus();
  e.preventDefault();
  const button = buttonOf[e.button];
  if (button === undefined) return;
  canvas.setPointerCapture(e.pointerId);
  buttonsDown.add(button);
  const cell = cellOf(e);
  host.push([inputButton, button, 1, cell[0], cell[1]]);
});
// A release always counts, on the nearest cell, so that no button stays down in the driver.
canvas.addEventListener('pointerup', (e) => {
  const button = buttonOf[e.button];
  if (!buttonsDown.delete(button)) return;
  const cell = cellOf(e);
  host.push([inputButton, button, 0, cell[0], cell[1]]);
});
// A touch that the browser takes for itself (a swipe, a second finger) ends without a pointerup:
// what it held down is let go where it was.
canvas.addEventListener('pointercancel', (e) => {
  const cell = cellOf(e);
  for (const button of buttonsDown) host.push([inputButton, button, 0, cell[0], cell[1]]);
  buttonsDown.clear();
});
canvas.addEventListener('pointermove', (e) => {
  const cell = cellOf(e);
  host.push([inputPointer, 0, 0, cell[0], cell[1]]);
});
canvas.addEventListener('contextmenu', (e) => e.preventDefault());

// ---- the page's buttons ----

$('fullscreen').addEventListener('click', toggleFullscreen);
$('again').addEventListener('click', () => location.reload());
document.addEventListener('fullscreenchange', () => {
  $('fullscreen').textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  fitCanvas();
});
window.addEventListener('resize', fitCanvas);
// Text above the screen that changes its height (a font that comes late) moves the canvas.
if (window.ResizeObserver) new ResizeObserver(alignCanvas).observe(document.querySelector('header'));
// A zoom or another display changes the pixels a point takes.
(function watchRatio() {
  if (!window.matchMedia) return;
  matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
    fitCanvas();
    watchRatio();
  }, {once: true});
})();

// The sound button steps through a few volumes, from off to loud and round again.
const volumeSteps = [[0, 'off'], [25, 'soft'], [defaultVolume, 'medium'], [100, 'loud']];
const soundButton = $('sound');
function showVolume() {
  const step = volumeSteps.find(([v]) => v === sound.volume);
  soundButton.textContent = 'Sound: ' + (step ? step[1] : sound.volume + '%');
  soundButton.setAttribute('aria-pressed', String(sound.volume > 0));
}
// The address's volume, or the one the pupil's switch remembered.
function soundStarts(volume, quiet) {
  sound.setVolume(params.has('volume') ? volume : settings.volume);
  if (!quiet) {
    showVolume();
    return;
  }
  soundButton.textContent = 'Sound: off (quiet)';
  soundButton.setAttribute('aria-pressed', 'false');
  soundButton.disabled = true;
}
showVolume();
soundButton.addEventListener('click', () => {
  const next = volumeSteps.find(([v]) => v > sound.volume) || volumeSteps[0];
  sound.setVolume(next[0]);
  remember('volume', next[0]);
  showVolume();
});

// ---- the browser's storage ----

function stored(key) {
  try {
    return localStorage.getItem(key);
  } catch (e) {
    return null; // no storage here
  }
}

function store(key, value) {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
    return '';
  } catch (e) {
    return e.name;
  }
}

// ---- the teacher's own lessons ----

// The kept files that are lessons as this page keeps them: a name that is a lesson's or an
// article's, with text. Anything else (another version's format, a hand edit) is left out and
// counted, so that the page can say so.
function storedLessons(text = stored(lessonsKey)) {
  if (!text) return {files: null, ignored: 0};
  let kept;
  try {
    kept = JSON.parse(text);
  } catch (e) {
    return {files: null, ignored: 1};
  }
  if (!kept || typeof kept !== 'object' || Array.isArray(kept)) return {files: null, ignored: 1};
  const files = {};
  let ignored = 0;
  for (const name of Object.keys(kept)) {
    const value = kept[name];
    if (lessonName.test(name) && typeof value === 'string' && value.length <= checkLimit) files[name] = value;
    else ++ignored;
  }
  return {files: Object.keys(files).length ? files : null, ignored};
}

// Lessons in place of the kept ones, as this page keeps them: a package's made at the teacher's
// desk (teacher.html), inside the page, or those the desk puts under quillby.try for the page it
// opens in a frame to try them (?try), which then keeps nothing.
const trying = params.has('try') && parent !== window;

function bytesOf(latin1) {
  const bytes = new Uint8Array(latin1.length);
  for (let i = 0; i < latin1.length; ++i) bytes[i] = latin1.charCodeAt(i);
  return bytes;
}

// `files` (name to byte string) into the program's file store, in the folder `dir`.
function putFiles(dir, files) {
  for (const name of Object.keys(files)) {
    const bytes = bytesOf(files[name]);
    const top = stackSave();
    const at = Module._web_file_put(allocateUTF8OnStack(dir + '/' + name), bytes.length);
    stackRestore(top);
    if (at) HEAPU8.set(bytes, at);
  }
}

// A copy of the program's file at `path`, or null.
function fileOf(path) {
  const top = stackSave();
  const size = stackAlloc(4);
  const at = Module._web_file_get(allocateUTF8OnStack(path), size);
  const bytes = at ? HEAPU8.slice(at, at + HEAPU32[size >> 2]) : null;
  stackRestore(top);
  return bytes;
}

function showFindings(parts, where = 'findings') {
  const box = $(where);
  box.replaceChildren();
  for (const part of parts) {
    const element = document.createElement(part.pre ? 'pre' : 'p');
    if (part.className) element.className = part.className;
    element.textContent = part.text;
    if (part.folded) {
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = part.folded;
      details.append(summary, element);
      box.appendChild(details);
    } else {
      box.appendChild(element);
    }
  }
  if (parts.restart) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = where === 'findings' ? 'restart' : 'restart-results';
    button.textContent = 'Start again now';
    button.addEventListener('click', () => location.reload());
    box.appendChild(button);
  }
}

// The teacher's tools (teacher.js) come with the checker, fetched at the first files chosen;
// the one-file page holds them already. They are handed what they need of the page.
// What the page says when the checker cannot be fetched or started.
const checkerFailed = (error) => ({className: 'error', text: 'The checker could not be started (' +
    error.message + '): the lessons in use are kept.'});
const teacherPage = {lessonName, lessonNames, checkLimit, fileOf, bytesOf, showFindings,
                     checkerFailed, keep: (text) => store(lessonsKey, text),
                     checkerWasm: (failed) => served ? instantiate('quillby-check.wasm', failed) : undefined};
const loadTeacher = () => loadScript('quillby-check.js', 'quillbyTeacher');

for (const id of ['pick-folder', 'pick-files']) {
  $(id).addEventListener('change', (e) => {
    const files = Array.from(e.target.files || []);
    e.target.value = '';
    if (!files.length) return;
    loadTeacher().then(() => quillbyTeacher.choose(files, teacherPage),
                       (error) => showFindings([checkerFailed(error)]));
  });
}

$('built-in').addEventListener('click', () => {
  store(lessonsKey, null);
  const parts = [{className: 'ok', text: 'Quillby uses its built-in lessons from its next start.'}];
  parts.restart = true;
  showFindings(parts);
});

// ---- results: in this browser's storage, or to a learning platform ----

// A launch from a learning platform: a SCORM 2004 or SCORM 1.2 run-time in a frame above the
// page (or in the window that opened it), or a cmi5 launch's parameters in the address.
function findPlatform() {
  const look = (w) => {
    for (let i = 0; w && i < 16; ++i) {
      try {
        if (w.API_1484_11 && typeof w.API_1484_11.Initialize === 'function') return {api: w.API_1484_11, version: '2004', apiWindow: w};
        if (w.API && typeof w.API.LMSInitialize === 'function') return {api: w.API, version: '1.2', apiWindow: w};
      } catch (e) {
        return null; // a frame of another site
      }
      if (w === w.parent) break;
      w = w.parent;
    }
    return null;
  };
  if (['endpoint', 'fetch', 'actor', 'registration', 'activityId'].some((p) => params.has(p))) return {cmi5: true};
  return look(window) || (window.opener ? look(window.opener) : null);
}

// A script of the page's that comes only when it is needed; the one-file page holds it already.
// One of another build (a new build took over since this page started) is not used.
const scripts = {};
function loadScript(src, global) {
  if (scripts[src]) return scripts[src];
  scripts[src] = new Promise((resolve, reject) => {
    const ready = () => window[global].build === build ? resolve()
        : reject(new Error(`${src} is of another build than this page: start the page again`));
    if (window[global]) return ready();
    const script = document.createElement('script');
    script.src = src;
    script.onload = ready;
    script.onerror = () => reject(new Error(src + ' could not be loaded'));
    document.head.appendChild(script);
  });
  scripts[src].catch(() => { delete scripts[src]; }); // tried again the next time
  return scripts[src];
}

const pupilsKey = 'quillby.pupils'; // the names used on this browser, for the question at start
const classKey = 'quillby.class';   // the class list loaded at the teacher's desk: {name, pupils}
const sameName = (a, b) => a.toLocaleLowerCase() === b.toLocaleLowerCase();

function storedList(key) {
  try {
    const list = JSON.parse(stored(key) || '[]');
    return Array.isArray(list) ? list.filter((n) => typeof n === 'string' && n.trim()) : [];
  } catch (e) {
    return [];
  }
}

function storedClass() {
  try {
    const kept = JSON.parse(stored(classKey) || 'null');
    if (kept && typeof kept.name === 'string' && Array.isArray(kept.pupils) && kept.pupils.length) return kept;
  } catch (e) {
    // not one this page wrote
  }
  return null;
}

// Inside a platform, and in the teacher's desk's frame, the teacher's buttons are not shown.
const hideTeacher = () => { for (const id of ['lessons-section', 'results-section']) $(id).hidden = true; };

const results = {
  platform: null,  // the learning platform's side (platform.js), when started from one
  inPlatform: false,
  local: false,    // rows kept in this browser's storage
  pupil: '',
  header: '',

  // Before the program starts: where the results go and whose they are. A page that keeps
  // results without a name in its address asks for one at every start.
  beforeStart() {
    if (trying) return hideTeacher();
    const found = findPlatform();
    if (found) return this.startPlatform(found);
    // The one name an earlier page kept for every start is one of the names used here now.
    const earlier = stored('quillby.pupil');
    if (earlier) {
      store(pupilsKey, JSON.stringify([earlier, ...storedList(pupilsKey).filter((n) => !sameName(n, earlier))]));
      store('quillby.pupil', null);
    }
    this.local = optionOn('results') || stored(resultsOnKey) === '1';
    $('results-on').checked = this.local;
    $('pupil-name').value = stored(pupilKey) || '';
    if (this.local) {
      this.pupil = (params.get('pupil') || stored(pupilKey) || '').trim();
      if (!this.pupil) this.askForName();
    }
    this.showState();
  },
  // Inside a platform nothing about the learner is kept in this browser, and the teacher's
  // buttons are not shown.
  startPlatform(found) {
    this.inPlatform = true;
    hideTeacher();
    $('platform-state').hidden = false;
    addRunDependency('platform');
    const page = Object.assign({params, say: (text, bad) => this.say(text, bad)}, found);
    this.say('Connecting to the learning platform…', false);
    loadScript('quillby-platform.js', 'quillbyPlatform')
      .then(() => quillbyPlatform.start(page))
      .then((platform) => {
        this.platform = platform.recording ? platform : null;
        this.pupil = platform.pupil || '';
        this.say(platform.state(), !platform.recording);
        if (this.platform) window.addEventListener('pagehide', () => this.platform.close());
      }, (e) => this.say('The learning platform could not be reached (' + e.message + '): this visit is not recorded.', true))
      .finally(() => removeRunDependency('platform'));
  },
  say(text, bad) {
    const line = $('platform-state');
    line.textContent = text;
    line.className = bad ? 'error' : 'ok';
  },
  // Whose results these are: the names used on this browser (or the class list's) to pick
  // from, and another name typed.
  askForName() {
    addRunDependency('pupil');
    $('ask-pupil').hidden = false;
    canvas.hidden = true;
    const list = $('ask-pupil-list');
    const klass = storedClass();
    const names = klass ? klass.pupils : storedList(pupilsKey);
    const other = $('ask-pupil-other');
    other.hidden = !!klass;
    $('ask-pupil-name').hidden = names.length > 0 || !!klass;
    $('ask-pupil-name-label').hidden = names.length > 0 || !!klass;
    list.replaceChildren();
    const choose = (name) => {
      this.pupil = name;
      if (!klass) {
        const kept = storedList(pupilsKey).filter((n) => !sameName(n, name));
        store(pupilsKey, JSON.stringify([name, ...kept].slice(0, 200)));
      }
      $('ask-pupil').hidden = true;
      canvas.hidden = false;
      canvas.focus();
      this.showState();
      removeRunDependency('pupil');
    };
    for (const name of names) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = name;
      button.addEventListener('click', () => choose(name));
      list.appendChild(button);
    }
    other.onclick = () => {
      other.hidden = true;
      $('ask-pupil-name').hidden = false;
      $('ask-pupil-name-label').hidden = false;
      $('ask-pupil-name').focus();
    };
    (list.firstElementChild || $('ask-pupil-name')).focus();
    $('ask-pupil').onsubmit = (e) => {
      e.preventDefault();
      const typed = $('ask-pupil-name').value.trim();
      if (!typed) return;
      // A name used before, in any case, is the same pupil.
      choose(names.find((n) => sameName(n, typed)) || typed);
    };
  },
  // The program asks whose results to keep: null when none are kept.
  pupilFor(header) {
    this.header = header;
    if (!this.platform && !this.local) return null;
    return this.pupil || 'pupil';
  },
  fromPlatform() { return this.platform ? 1 : 0; },
  // 0: the rows kept in this browser; 1: what the platform kept between visits.
  kept(which) {
    if (which === 0) return this.local ? stored(resultsKey) || '' : '';
    return this.platform ? this.platform.kept() : '';
  },
  // One row as --results writes it, and the progress for a learning platform.
  add(row, progress) {
    if (this.local) {
      let rows = stored(resultsKey) || this.header + '\n';
      if (!rows.endsWith('\n')) rows += '\n';
      const failure = store(resultsKey, rows + row);
      $('results-state').textContent = failure ? `This browser would not keep the last result (${failure}).` : this.stateText();
    }
    if (this.platform) this.platform.progress(JSON.parse(progress));
  },
  stateText() {
    if (!this.local) return 'Results are not kept.';
    const rows = (stored(resultsKey) || '').split('\n').filter(Boolean).length;
    return `Results are kept in this browser${this.pupil ? ' for ' + this.pupil : ''}: ${Math.max(0, rows - 1)} row(s) kept.`;
  },
  showState() {
    $('results-state').textContent = this.stateText();
  },
  // The download is named for the pupil whose rows it holds, or the class, and the day.
  downloadName(text) {
    // Each row's pupil, as the results file quotes it and without the quotes.
    const names = text.split('\n').slice(1).map((line) => (/^[^,]*,("(?:[^"]|"")*"|[^,]*)/.exec(line) || [0, ''])[1]
        .replace(/^"|"$/g, '').replace(/""/g, '"').replace(/^'/, '')).filter(Boolean);
    const klass = storedClass();
    const who = new Set(names.map((n) => n.toLocaleLowerCase())).size === 1 ? names[0]
      : klass ? klass.name.replace(/\.[^.]*$/, '') : 'class';
    const safe = who.normalize('NFKD').replace(/[^\w.-]+/g, '-').replace(/^-+|-+$/g, '').slice(0, 60) || 'pupil';
    const d = new Date();
    const day = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    return `quillby-results-${safe}-${day}.csv`;
  },
  download() {
    const text = stored(resultsKey);
    if (!text) {
      $('results-state').textContent = 'No results are kept in this browser yet.';
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/csv'}));
    link.download = this.downloadName(text);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  },
};

$('results-on').addEventListener('change', (e) => {
  store(resultsOnKey, e.target.checked ? '1' : null);
  const parts = [{className: 'ok', text: e.target.checked
      ? 'Quillby keeps results in this browser from its next start.'
      : 'Quillby keeps no results from its next start; those kept stay until they are removed.'}];
  parts.restart = true;
  showFindings(parts, 'results-findings');
});
$('pupil-name').addEventListener('change', (e) => {
  store(pupilKey, e.target.value.trim() || null);
  const parts = [{className: 'ok', text: e.target.value.trim()
      ? 'Every result on this browser goes under this name from the next start.'
      : 'Quillby asks whose results they are at every start.'}];
  parts.restart = true;
  showFindings(parts, 'results-findings');
});
$('download-results').addEventListener('click', () => results.download());
$('clear-results').addEventListener('click', () => {
  if (!confirm('Remove every result kept in this browser?')) return;
  store(resultsKey, null);
  store(pupilsKey, null);
  results.showState();
});

// ---- one build ----

// Each served file names the build it belongs to (hosts/web/served_build.py): index.html in a
// meta tag, the scripts in their text, the WebAssembly files in a section of their own. Files
// of two builds (a server part way through an update) start nothing, and the page says so.
const build = '@QUILLBY_BUILD@';
const pageBuild = (document.querySelector('meta[name=quillby-build]') || {}).content;
// Served, this script is a file of its own; the one-file page holds it, and the WebAssembly.
const served = !!(document.currentScript && document.currentScript.src);
const tryAgain = 'The server may be part way through an update: start again in a few minutes; if this ' +
    'stays, copy the whole web folder to the server again';
const twoBuilds = (what) => `it could not start: its files on the server are of two builds (${what}). ${tryAgain}`;

// The WebAssembly file `name` fetched and compiled, when it is whole and of this build.
async function programOf(name) {
  const response = await fetch(name).catch((e) => ({status: e.message}));
  if (!response.ok) throw new Error(`it could not start (${name} could not be loaded: ${response.status})`);
  const bytes = await response.arrayBuffer();
  let module;
  try {
    module = await WebAssembly.compile(bytes);
  } catch (e) {
    throw new Error(`it could not start: ${name} came from the server cut short or damaged (${bytes.byteLength} bytes). ${tryAgain}`);
  }
  const named = WebAssembly.Module.customSections(module, 'quillby-build');
  if (!named.length || new TextDecoder().decode(named[0]) !== build)
    throw new Error(twoBuilds(`${name} is not of this page's build`));
  return module;
}

// For a program's instantiateWasm: its WebAssembly file of this build, started, or the reason
// it is not handed to `failed`.
const instantiate = (name, failed) => (imports, receive) => {
  programOf(name).then((module) => WebAssembly.instantiate(module, imports)
      .then((instance) => receive(instance, module))).catch(failed);
  return {};
};

// ---- the pupil's switches, remembered in this browser ----

// The look, steady marks, the reading font, the volume, the pace of reading aloud and the
// screen's size. What the address says (?font=reading or ?font=pc among them) wins over what is
// remembered, for that page; a switch changed on the page is
// remembered and takes effect at once. Until a pupil chooses, the look is the school's: the
// build's (QUILLBY_WEB_LOOK) or the address's ?default-look=contrast.
const settingsKey = 'quillby.settings';
const rates = [100, 175, 250], sizes = [1, 0.75, 0.5];
const settings = (() => {
  let kept = {};
  try {
    kept = JSON.parse(stored(settingsKey) || '{}') || {};
  } catch (e) {
    kept = {}; // not one this page wrote
  }
  const asked = (name) => (params.has(name) ? optionOn(name) : null);
  const yesNo = (value) => (typeof value === 'boolean' ? value : null);
  const school = (typeof schoolLook !== 'undefined' && schoolLook === 'contrast') ||
      params.get('default-look') === 'contrast';
  const rate = Number(params.get('speech-rate'));
  return {
    contrast: asked('contrast') ?? yesNo(kept.contrast) ?? school,
    steady: asked('no-blink') ?? yesNo(kept.steady) ?? false,
    font: params.has('font') ? params.get('font') === 'reading' : yesNo(kept.font) ?? false,
    volume: volumeSteps.some(([v]) => v === kept.volume) ? kept.volume : defaultVolume,
    rate: params.has('speech-rate') ? rate : rates.includes(kept.rate) ? kept.rate : 175,
    size: sizes.includes(kept.size) ? kept.size : 1,
  };
})();
function remember(name, value) {
  settings[name] = value;
  const kept = {};
  for (const key of ['contrast', 'steady', 'font', 'volume', 'rate', 'size']) kept[key] = settings[key];
  store(settingsKey, JSON.stringify(kept));
}

sound.setVolume(settings.volume);
showVolume();
$('contrast').checked = settings.contrast;
$('steady').checked = settings.steady;
$('font').checked = settings.font;
// A pace the address gave that is none of the three shows as the nearest.
$('rate').value = String(rates.reduce((a, b) => (Math.abs(b - settings.rate) < Math.abs(a - settings.rate) ? b : a)));
$('size').value = String(settings.size);
const showLook = () => {
  const font = settings.font && readingFont.shown;
  if (programReady) Module._web_look(settings.contrast ? 1 : 0, settings.steady ? 1 : 0, font ? 1 : 0);
};
$('contrast').addEventListener('change', (e) => { remember('contrast', e.target.checked); showLook(); });
$('steady').addEventListener('change', (e) => { remember('steady', e.target.checked); showLook(); });
$('font').addEventListener('change', (e) => {
  remember('font', e.target.checked);
  readingFont.want();
  showLook();
});
$('rate').addEventListener('change', (e) => {
  remember('rate', Number(e.target.value));
  if (programReady) Module._web_speech_rate(settings.rate);
});
$('size').addEventListener('change', (e) => { remember('size', Number(e.target.value)); fitCanvas(); });

// ---- the program ----

// The lessons: the built-in ones, or with ?lessons=uk those in British usage and spelling, read
// aloud in a British voice, which the program reads from /LESSONS-UK. They come from the server
// (or from inside the one-file page) only when asked for, before the program starts, so that a
// first visit sends none of them; the program judges any other value.
const lessons = {
  asked: params.get('lessons') === 'uk',
  lang: params.get('lessons') === 'uk' ? 'en-GB' : 'en-US',
  files: null,
  // In a preRun: the program waits for the files.
  fetch() {
    if (!this.asked) return;
    const inside = document.getElementById('lessons-uk');
    if (inside) {
      this.files = JSON.parse(inside.textContent);
      return;
    }
    addRunDependency('lessons');
    fetch('lessons-uk.json').then((r) => {
      if (!r.ok) throw new Error('status ' + r.status);
      return r.json();
    }).then((files) => {
      this.files = files;
      removeRunDependency('lessons');
    }, (e) => host.ended(3, `it could not load the lessons in British English (${e.message})`));
  },
  put() {
    if (this.files) putFiles('/LESSONS-UK', this.files);
  },
};

// The reading font's letters: a file of their own (or inside the one-file page) that comes only
// when a pupil first turns the font on or the address asks for it, so that a first visit sends
// none of it; the service worker keeps it from then on. Wanted at the start, the program waits
// for it; turned on later, it is drawn once it has come. One that cannot be had leaves the PC's
// letters, and the page says why.
const readingFont = {
  bytes: null,
  coming: false,
  shown: false,
  async fetch() {
    const inside = document.getElementById('reading-font');
    if (inside) return Uint8Array.from(atob(inside.textContent.trim()), (c) => c.charCodeAt(0));
    const response = await fetch('reading-font.bin');
    if (!response.ok) throw new Error('status ' + response.status);
    return new Uint8Array(await response.arrayBuffer());
  },
  // Fetches the font, once, when the pupil's switch wants it; `done` follows either way.
  want(done = () => {}) {
    if (!settings.font || this.bytes || this.coming) return done();
    this.coming = true;
    this.fetch().then((bytes) => {
      this.bytes = bytes;
      this.put();
      showLook();
    }, (e) => this.refused(e.message)).finally(() => {
      this.coming = false;
      done();
    });
  },
  // Into the program, once it runs.
  put() {
    if (!programReady || !this.bytes || this.shown) return;
    const at = Module._malloc(this.bytes.length);
    HEAPU8.set(this.bytes, at);
    this.shown = Module._web_reading_font(at, this.bytes.length) === 1;
    Module._free(at);
    if (!this.shown) this.refused('it came from the server cut short or damaged');
    else $('font-state').hidden = true;
    host.readingFont = this.shown;
  },
  refused(why) {
    this.bytes = null;
    $('font-state').textContent = `The reading font could not be loaded (${why}): the screen keeps its usual letters.`;
    $('font-state').hidden = false;
  },
};

Module.host = host;
Module.onRuntimeInitialized = () => {
  lessons.put();
  programReady = true;
  readingFont.put();
  // The switches, before the program starts: they are what the address said, or what was
  // remembered where it said nothing.
  showLook();
  if (Number.isInteger(settings.rate)) Module._web_speech_rate(settings.rate);
  fitCanvas();
  const kept = storedLessons(trying ? stored('quillby.try') : ($('quillby-lessons') || {}).textContent);
  const files = kept.files, ignored = kept.ignored;
  let state = lessons.asked ? 'Quillby uses its built-in lessons in British English.'
      : 'Quillby uses its built-in lessons.';
  if (files) {
    putFiles('/teacher', files);
    state = 'Quillby uses your own lessons (' + Object.keys(files).sort().join(', ') +
        '), kept in this browser, with the built-in ones for the rest.';
  }
  if (ignored) state += ` ${ignored} kept entr${ignored === 1 ? 'y that is' : 'ies that are'} not a lesson this page wrote ${ignored === 1 ? 'was' : 'were'} left out: choose the files again.`;
  $('lessons-state').textContent = state;
};
// In a preRun: the program waits for a font the switch wants.
const fontBeforeStart = () => {
  if (!settings.font) return;
  addRunDependency('reading-font');
  readingFont.want(() => removeRunDependency('reading-font'));
};
Module.preRun = (Module.preRun || []).concat([() => results.beforeStart(), () => lessons.fetch(), fontBeforeStart]);
if (pageBuild !== build) {
  host.ended(3, twoBuilds('index.html is not of the build of quillby.js'));
  Module.instantiateWasm = () => ({}); // nothing starts
} else if (served) {
  Module.instantiateWasm = instantiate('quillby.wasm', (error) => host.ended(3, error.message));
}
// A part of the program that cannot be loaded (a file missing on the server) says so in the
// page instead of leaving a black screen, and so does a fault once the program runs.
Module.onAbort = (what) => host.ended(3, (host.frames ? 'it ended on a fault (' : 'it could not start (') + what + ')');
window.addEventListener('error', (e) => {
  if (!host.frames && host.endedStatus === null) host.ended(3, 'it could not start (' + e.message + ')');
});
window.quillby = host;
fitCanvas();
canvas.focus();
