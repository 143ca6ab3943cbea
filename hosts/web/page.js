// The page's side of the web host: the canvas, the page's keys and mouse, the speaker, the
// options in the page's address and the teacher's own lessons. The program's side is
// web_host.cpp, which reaches this through Module.host.

const lessonsKey = 'quillby.lessons'; // the teacher's files in the browser's storage
const lessonName = /^(LEARN\.([1-9]|1[0-9]|20)|APPLY\.([1-9]|10))$/;
const pageOptions = ['quiet', 'mono', 'no-mouse']; // the looks are read by the program itself
const inputKey = 0, inputButton = 1, inputPointer = 2;

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const stage = $('stage');
const context = canvas.getContext('2d', {alpha: false});
const params = new URLSearchParams(location.search);
// A name alone or with "=1" turns an option on, as it does a look.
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
// The page's ?volume=N (0 to 100) sets where the sound button starts.
const volumeAsked = /^\d{1,3}$/.test(params.get('volume') || '') && Number(params.get('volume')) <= 100
  ? Number(params.get('volume')) : defaultVolume;
const sound = {
  speaker: null, hz: 0, volume: volumeAsked,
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

const host = {
  queue: [],
  wake: null,
  sleeping: false,
  forKey: false,
  cols: 40, rows: 25,
  tones: [],        // [tick, hz] for every change of the speaker
  firstFrame: 0,    // performance.now() of the first picture
  frames: 0,        // pictures drawn, and when the last one was
  lastFrame: 0,
  endedStatus: null,

  blit(pointer, x, y, w, h, cols, rows) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, pointer, w * h * 4);
    context.putImageData(new ImageData(pixels, w, h), x, y);
    this.cols = cols;
    this.rows = rows;
    this.lastFrame = performance.now();
    if (!this.frames++) this.firstFrame = this.lastFrame;
  },
  inputPending() { return this.queue.length; },
  nextInput(out) {
    const e = this.queue.shift();
    if (!e) return 0;
    HEAP32.set(e, out >> 2);
    return 1;
  },
  push(e) {
    const last = this.queue[this.queue.length - 1];
    if (e[0] === inputPointer && last && last[0] === inputPointer) this.queue.pop();
    if (this.queue.length < 64) this.queue.push(e); // a full buffer loses keys, as on a PC
    if (e[0] !== inputPointer && this.wake) this.wake();
  },
  sleep(ms, forKey) {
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
    sound.set(0);
    canvas.hidden = true;
    $('ended').hidden = false;
    $('ended-text').textContent = status === 0 ? 'Quillby has ended.'
        : 'Quillby stopped: ' + (message || 'status ' + status) + '.';
    $('again').focus();
  },
  // The screen as the headless host writes it with --dump.
  screenText() { return UTF8ToString(Module._web_screen_dump()); },
};

// ---- the picture's size: whole device pixels per pixel, centred ----

function fitCanvas() {
  const ratio = window.devicePixelRatio || 1;
  const full = document.fullscreenElement === stage;
  const width = full ? window.innerWidth : stage.clientWidth;
  const height = full ? window.innerHeight : Math.max(200, window.innerHeight * 0.75);
  let scale = Math.floor(Math.min(width * ratio / 640, height * ratio / 400));
  // Smaller than the picture itself: it is shrunk to fit rather than cut.
  const cssScale = scale >= 1 ? scale / ratio : Math.min(width / 640, height / 400);
  canvas.style.width = 640 * cssScale + 'px';
  canvas.style.height = 400 * cssScale + 'px';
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
  if (!Module._web_key_down || e.isComposing) return;
  const top = stackSave();
  const k = Module._web_key_down(allocateUTF8OnStack(e.key), allocateUTF8OnStack(e.code),
                                 modifiers(e)) >>> 0;
  stackRestore(top);
  const use = k & 0xFF;
  if (use === 0) return; // the browser's key (Tab moves the focus on)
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
  const x = (e.clientX - r.left) / r.width * host.cols;
  const y = (e.clientY - r.top) / r.height * host.rows;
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

// The sound button steps through a few volumes, from off to loud and round again.
const volumeSteps = [[0, 'off'], [25, 'soft'], [defaultVolume, 'medium'], [100, 'loud']];
const soundButton = $('sound');
function showVolume() {
  const step = volumeSteps.find(([v]) => v === sound.volume);
  soundButton.textContent = 'Sound: ' + (step ? step[1] : sound.volume + '%');
  soundButton.setAttribute('aria-pressed', String(sound.volume > 0));
}
if (optionOn('quiet')) {
  soundButton.textContent = 'Sound: off (quiet)';
  soundButton.setAttribute('aria-pressed', 'false');
  soundButton.disabled = true;
} else {
  showVolume();
}
soundButton.addEventListener('click', () => {
  const next = volumeSteps.find(([v]) => v > sound.volume) || volumeSteps[0];
  sound.setVolume(next[0]);
  showVolume();
});

// ---- the teacher's own lessons ----

function storedLessons() {
  try {
    const text = localStorage.getItem(lessonsKey);
    const files = text ? JSON.parse(text) : null;
    return files && typeof files === 'object' && Object.keys(files).length ? files : null;
  } catch (e) {
    return null; // no storage here (or what is stored is not ours): the built-in lessons
  }
}

function bytesOf(latin1) {
  const bytes = new Uint8Array(latin1.length);
  for (let i = 0; i < latin1.length; ++i) bytes[i] = latin1.charCodeAt(i);
  return bytes;
}

function writeFolder(dir, files) {
  if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
  for (const name of FS.readdir(dir)) if (name !== '.' && name !== '..') FS.unlink(dir + '/' + name);
  for (const name of Object.keys(files)) FS.writeFile(dir + '/' + name, bytesOf(files[name]));
}

function showFindings(parts) {
  const box = $('findings');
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
    button.id = 'restart';
    button.textContent = 'Start again now';
    button.addEventListener('click', () => location.reload());
    box.appendChild(button);
  }
}

async function chooseLessons(fileList) {
  const chosen = {}, left = [];
  for (const file of fileList) {
    const name = file.name.toUpperCase();
    if (!lessonName.test(name)) {
      left.push(file.name);
      continue;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    let latin1 = '';
    for (const b of bytes) latin1 += String.fromCharCode(b);
    chosen[name] = latin1;
  }
  const parts = [];
  if (left.length) parts.push({text: 'Left out, not lesson or article files: ' + left.join(', ')});
  if (!Object.keys(chosen).length) {
    parts.unshift({className: 'error', text: 'None of the chosen files is a lesson (LEARN.1 to ' +
        'LEARN.20) or an article (APPLY.1 to APPLY.10): the lessons in use are kept.'});
    showFindings(parts);
    return;
  }
  writeFolder('/chosen', chosen);
  const top = stackSave();
  const errorsAt = stackAlloc(4);
  const findings = UTF8ToString(Module._web_check_lessons(allocateUTF8OnStack('/chosen'), errorsAt));
  const errors = HEAP32[errorsAt >> 2];
  stackRestore(top);
  const text = findings.split('/candidate/').join('');
  if (errors) {
    parts.unshift({className: 'error',
                   text: 'The checker found errors: the lessons in use are kept.'});
  } else {
    try {
      localStorage.setItem(lessonsKey, JSON.stringify(chosen));
      parts.unshift({className: 'ok', text: 'No errors. ' + Object.keys(chosen).length +
          ' file(s) kept in this browser: Quillby uses them from its next start.'});
      parts.restart = true;
    } catch (e) {
      parts.unshift({className: 'error', text: 'No errors, but this browser would not keep ' +
          'the files (' + e.name + '): the lessons in use are kept.'});
    }
  }
  // The teacher's own findings first; the summary lines of the built-in files they were
  // checked with are folded away.
  const own = [], builtIn = [];
  for (const line of text.split('\n').filter(Boolean)) {
    const summary = /^((?:LEARN|APPLY)\.\d+): /.exec(line);
    (summary && !(summary[1] in chosen) ? builtIn : own).push(line);
  }
  parts.push({pre: true, text: own.join('\n')});
  if (builtIn.length) {
    parts.push({pre: true, folded: 'The built-in lessons and articles checked with them (' +
        builtIn.length + ')', text: builtIn.join('\n')});
  }
  showFindings(parts);
}

for (const id of ['pick-folder', 'pick-files']) {
  $(id).addEventListener('change', (e) => {
    const files = Array.from(e.target.files || []);
    e.target.value = '';
    if (files.length) chooseLessons(files);
  });
}

$('built-in').addEventListener('click', () => {
  try {
    localStorage.removeItem(lessonsKey);
  } catch (e) {
    // nothing was kept
  }
  const parts = [{className: 'ok', text: 'Quillby uses its built-in lessons from its next start.'}];
  parts.restart = true;
  showFindings(parts);
});

// ---- the program ----

Module.host = host;
Module.makeSpeaker = makeSpeaker;
Module.levelOf = levelOf;
// Only the options: the program's own argument rule (one beginning with q is quiet) is not
// for the address.
Module.arguments = pageOptions.filter(optionOn).map((o) => '--' + o);
Module.preRun = (Module.preRun || []).concat([() => {
  const kept = storedLessons();
  if (!kept) return;
  writeFolder('/teacher', kept);
  $('lessons-state').textContent = 'Quillby uses your own lessons (' + Object.keys(kept).sort()
      .join(', ') + '), kept in this browser, with the built-in ones for the rest.';
}]);
// A part of the program that cannot be loaded (a file missing on the server) says so in the
// page instead of leaving a black screen.
Module.onAbort = (what) => host.ended(3, 'it could not start (' + what + ')');
window.addEventListener('error', (e) => {
  if (!host.frames && host.endedStatus === null) host.ended(3, 'it could not start (' + e.message + ')');
});
Module.print = (text) => console.log(text);
Module.printErr = (text) => console.warn(text);
window.quillby = host;
fitCanvas();
canvas.focus();
