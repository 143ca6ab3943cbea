// The teacher's desk (teacher.html): the report and the class view, worksheets, and a lesson
// editor with the checker's findings and a preview of the pupil's screen, all made by the
// desk's program (app/web_desk_main.cpp, which this script comes before): the checker, the
// report and the worksheets of the command line, and the program itself on the headless host.
// Nothing leaves the computer: the teacher's files are kept in this browser's storage.
var quillbyDesk = (() => {
  const $ = (id) => document.getElementById(id);
  const readLimit = 65536, checkLimit = readLimit + 1; // all of a file that the program reads, and one byte to tell
  const lessonName = /^(LEARN\.([1-9]|1[0-9]|20)|APPLY\.([1-9]|10))$/;
  const lessonNames = [...Array(20)].map((_, i) => 'LEARN.' + (i + 1))
      .concat([...Array(10)].map((_, i) => 'APPLY.' + (i + 1)));
  const folderKey = 'quillby.desk';     // the teacher's folder: the files made or opened here
  const lessonsKey = 'quillby.lessons'; // the files the pupil's page on this browser uses
  const resultsKey = 'quillby.results'; // the pupil's page's results, as --results writes them
  const undoDepth = 500;
  const state = {ready: null, keyAt: 0, shownAt: 0, checkMs: 0, previews: 0, previewDone: null};

  // ---- text and bytes ----

  const encoder = new TextEncoder();
  const bytesOfText = (text) => encoder.encode(text);
  // Bytes as the page's storage keeps them: one character a byte.
  function byteString(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return s;
  }
  function bytesOfByteString(s) {
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i) & 0xFF;
    return bytes;
  }
  // A file's text for the editor: UTF-8 where it is, else each byte a character of the Windows
  // code page's first half (which is how an old editor wrote it); `utf8` says which.
  function textOfBytes(bytes) {
    try {
      return {text: new TextDecoder('utf-8', {fatal: true}).decode(bytes), utf8: true};
    } catch (e) {
      return {text: new TextDecoder('windows-1252').decode(bytes), utf8: false};
    }
  }
  const lines = (text) => text.split('\n');

  // ---- the browser's storage ----

  function stored(key) {
    try {
      return localStorage.getItem(key);
    } catch (e) {
      return null;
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
  // Files kept as the pupil's page keeps them: a JSON object of names and byte strings. Entries
  // that are not (a hand edit, another version) are left out.
  function storedFiles(key) {
    const files = {};
    try {
      const kept = JSON.parse(stored(key) || '{}');
      if (!kept || typeof kept !== 'object' || Array.isArray(kept)) return files;
      for (const [name, value] of Object.entries(kept))
        if (lessonName.test(name) && typeof value === 'string' && value.length <= checkLimit) files[name] = value;
    } catch (e) {
      // not one this page wrote
    }
    return files;
  }
  const toStorage = (files) => JSON.stringify(Object.fromEntries(
      Object.entries(files).map(([name, text]) => [name, byteString(bytesOfText(text))])));

  // ---- the desk's program ----

  // Each served file names the build it belongs to (hosts/web/served_build.py): this page in a
  // meta tag, this script in its text, the WebAssembly in a section of its own. Files of two
  // builds (a server part way through an update) start nothing, and the desk says so.
  const build = '@QUILLBY_BUILD@';
  const twoBuilds = (what) => new Error(`its files on the server are of two builds (${what}): the server may be ` +
      'part way through an update, so start again in a few minutes');
  // Compiled once; each preview runs in an instance of its own, which its end leaves unusable.
  let compiled = null;
  function compile() {
    if (!compiled) {
      compiled = (async () => {
        if (window.quillbyDeskWasm) return WebAssembly.compile(Uint8Array.from(atob(window.quillbyDeskWasm), (c) => c.charCodeAt(0)));
        const page = (document.querySelector('meta[name=quillby-build]') || {}).content;
        if (page !== build) throw twoBuilds('teacher.html is not of the build of quillby-desk.js');
        const response = await fetch('quillby-desk.wasm');
        if (!response.ok) throw new Error('quillby-desk.wasm: status ' + response.status);
        const module = await WebAssembly.compile(await response.arrayBuffer());
        const named = WebAssembly.Module.customSections(module, 'quillby-build');
        if (!named.length || new TextDecoder().decode(named[0]) !== build) throw twoBuilds('quillby-desk.wasm is not of this page\'s build');
        return module;
      })();
      compiled.catch(() => { compiled = null; });
    }
    return compiled;
  }
  async function instance() {
    const module = await compile();
    const program = await quillbyDeskProgram({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((made) => receive(made));
        return {};
      },
      print() {}, printErr() {},
    });
    program._desk_start();
    return program;
  }
  // A call with text arguments on the program's stack; its text result.
  function call(program, name, ...args) {
    const top = program.stackSave();
    try {
      return program['_' + name](...args.map((a) => typeof a === 'string' ? program.allocateUTF8OnStack(a) : a));
    } finally {
      program.stackRestore(top);
    }
  }
  const callText = (program, name, ...args) => program.UTF8ToString(call(program, name, ...args));
  function putFolder(program, dir, files) {
    if (!program.FS.analyzePath(dir).exists) program.FS.mkdir(dir);
    for (const name of program.FS.readdir(dir)) if (name !== '.' && name !== '..') program.FS.unlink(dir + '/' + name);
    for (const [name, text] of Object.entries(files)) program.FS.writeFile(dir + '/' + name, bytesOfText(text));
  }
  // The lessons in use with the teacher's files: each of `files`, the built-in one for the rest.
  function lessonsWith(program, files) {
    putFolder(program, '/teacher', files);
    call(program, 'desk_overlay', '/teacher', '/in-use');
    return '/in-use';
  }

  let tools = null; // the instance for the checker, the report and the worksheets
  const builtIn = {}; // the built-in files' texts

  // ---- saying things on the page ----

  function say(id, text, kind = '') {
    const line = $(id);
    line.textContent = text;
    line.className = kind;
  }
  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
  function today() {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  }
  // A page the tools made, in a frame, to read and print: with a policy at its head that lets no
  // script run and nothing load, whatever the names and texts in it hold (the tools write them
  // as text; this holds even if one did not).
  const pageGuard = '<meta http-equiv="Content-Security-Policy" content="default-src \'none\'; style-src \'unsafe-inline\'">\n';
  function showPage(frame, html) {
    frame.srcdoc = html.replace(/<head>\n?/i, (head) => head + pageGuard);
    frame.hidden = false;
  }
  function printFrame(frame) {
    frame.contentWindow.focus();
    frame.contentWindow.print();
  }

  // ---- the teacher's folder ----

  const folder = {}; // name -> text
  let saveTimer = 0;
  function saveFolder() {
    clearTimeout(saveTimer);
    saveTimer = 0;
    const failure = store(folderKey, toStorage(folder));
    if (failure) say('editor-state', `This browser would not keep your folder (${failure}): download it to keep it.`, 'error');
  }
  function saveSoon() {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(saveFolder, 300);
  }
  function loadFolder() {
    let kept = storedFiles(folderKey);
    // A first visit starts from the files that this browser's pupils use.
    if (!Object.keys(kept).length && stored(folderKey) === null) kept = storedFiles(lessonsKey);
    for (const [name, value] of Object.entries(kept)) folder[name] = textOfBytes(bytesOfByteString(value)).text;
  }
  const isArticle = (name) => name.startsWith('APPLY.');
  const numberOf = (name) => Number(name.split('.')[1]);
  const headingOf = (text) => lines(text)[0].trim();
  function describe(name) {
    const text = folder[name] !== undefined ? folder[name] : builtIn[name];
    const heading = text !== undefined ? headingOf(text) : '';
    return `${name}${heading ? ': ' + heading : ''}`;
  }

  // ---- the editor ----

  const editor = {
    name: '', // the file being edited
    undo: [], redo: [], lastEdit: 0, lastKind: '',
    parts: [], findings: [], pending: 0,
  };
  const text = () => $('text');

  function fillChoices() {
    const open = $('open-file'), sheet = $('sheet-file'), rename = $('file-name');
    const keep = [open.value, sheet.value, rename.value];
    for (const select of [open, sheet, rename]) select.replaceChildren();
    const own = document.createElement('optgroup');
    own.label = 'Your folder';
    const built = document.createElement('optgroup');
    built.label = 'Built-in';
    for (const name of lessonNames) {
      if (folder[name] !== undefined) own.append(new Option(describe(name) + ' (yours)', 'own:' + name));
      if (builtIn[name] !== undefined) built.append(new Option(describe(name), 'built-in:' + name));
      const inUse = folder[name] !== undefined || builtIn[name] !== undefined;
      if (inUse) sheet.append(new Option(describe(name) + (folder[name] !== undefined ? ' (yours)' : ''), name));
      rename.append(new Option(name, name));
    }
    if (own.children.length) open.append(own);
    open.append(built);
    [open.value, sheet.value, rename.value] = keep;
    if (!open.value && open.options.length) open.selectedIndex = 0;
    if (!sheet.value && sheet.options.length) sheet.selectedIndex = 0;
    rename.value = editor.name;
    $('folder-state').textContent = Object.keys(folder).length
      ? `Your folder holds ${Object.keys(folder).length} file(s), kept in this browser: ${Object.keys(folder).sort((a, b) => lessonNames.indexOf(a) - lessonNames.indexOf(b)).join(', ')}.`
      : 'Your folder is empty: open a lesson or article, or start a new one.';
  }

  // Puts the file in the editor, with a fresh history.
  function edit(name, content, note = '') {
    editor.name = name;
    text().value = content;
    text().setSelectionRange(0, 0);
    text().scrollTop = 0;
    editor.undo = [];
    editor.redo = [];
    editor.lastKind = '';
    editor.shown = snapshot();
    $('file-name').value = name;
    $('editor-state').textContent = `Editing ${describe(name)}, kept in your folder in this browser.` + (note ? ' ' + note : '');
    $('editor-state').className = note ? 'error' : '';
    for (const id of ['undo', 'redo']) $(id).disabled = true;
    editor.paragraphs = -1; // the screens to preview are listed once the parts are known
    fillPackageStart();
    changed(false);
  }

  // Into the folder, under `name`: a file already there by that name is replaced only when the
  // teacher says so.
  function takeIntoFolder(name, content, note) {
    if (folder[name] !== undefined && folder[name] !== content && editor.name !== name &&
        !confirm(`Your folder has ${describe(name)} already. Replace it?`)) {
      say('editor-state', `${name} in your folder is kept as it was.`);
      return false;
    }
    folder[name] = content;
    saveFolder();
    fillChoices();
    edit(name, content, note);
    return true;
  }

  function openChosen() {
    const [from, name] = $('open-file').value.split(':');
    if (!name) return;
    if (from === 'own') edit(name, folder[name]);
    else takeIntoFolder(name, builtIn[name]);
  }

  // The name a file from the computer is meant to have: LEARN.3 for learn.3, LEARN.3.txt or
  // Learn.03; "" when its name says no lesson or article.
  function meantName(fileName) {
    const m = /^(learn|apply)\.0*(\d{1,2})(\.[a-z]+)?$/i.exec(fileName.trim());
    if (!m) return '';
    const name = m[1].toUpperCase() + '.' + Number(m[2]);
    return lessonName.test(name) ? name : '';
  }

  async function openFromDisk(file) {
    const bytes = new Uint8Array(await file.slice(0, checkLimit).arrayBuffer());
    const notes = [];
    const kept = bytes.length > readLimit ? bytes.subarray(0, readLimit) : bytes;
    if (file.size > readLimit) {
      notes.push(`The program reads only the first 64 KiB of a file: the other ${file.size - readLimit} bytes were left out (the file on your computer is as it was).`);
    }
    const {text: content, utf8} = textOfBytes(kept);
    if (!utf8) notes.push('The file is not UTF-8: its bytes are shown as the Windows code page has them, and it is kept as UTF-8.');
    let name = meantName(file.name);
    if (!name) {
      name = $('new-name').value;
      notes.push(`"${file.name}" is not the name of a lesson or an article: it is opened as ${name} (choose another name above).`);
    }
    takeIntoFolder(name, content.replace(/\r\n/g, '\n'), notes.join(' '));
  }

  // A new lesson or article: the parts in place for the teacher to fill in.
  function startNew() {
    const name = $('new-name').value;
    const n = numberOf(name);
    const content = isArticle(name)
      ? 'The title of the article\nThe text of the article, in lines of up to 40 characters,\nwith its capitals as they should be.\n'
      : `Lesson ${n}: The heading\nThe rule, in lines of up to 40 characters.\n\nExamples\nAn example with ~Its ~Capitals marked.\n\nPractice\nA practice paragraph, written as it\nshould be, with its Capitals.\n\nEnd\n`;
    takeIntoFolder(name, content);
  }

  function rename() {
    const to = $('file-name').value, from = editor.name;
    if (!from || to === from) return;
    if (folder[to] !== undefined && !confirm(`Your folder has ${describe(to)} already. Replace it with this file?`)) {
      $('file-name').value = from;
      return;
    }
    folder[to] = text().value;
    delete folder[from];
    saveFolder();
    editor.name = to;
    fillChoices();
    edit(to, folder[to]);
  }

  function removeFile() {
    const name = editor.name;
    if (!name || folder[name] === undefined) return;
    if (!confirm(`Remove ${describe(name)} from your folder? The built-in one is used in its place.`)) return;
    delete folder[name];
    saveFolder();
    fillChoices();
    // The built-in file is shown; it comes into the folder again once it is changed.
    edit(name, builtIn[name] || '');
    say('editor-state', `${name} is no longer in your folder: the built-in one is shown.`);
  }

  // ---- undo and redo: the editor's own history, so that opening a file is not undone ----

  function snapshot() {
    return {value: text().value, start: text().selectionStart, end: text().selectionEnd};
  }
  function restore(s) {
    text().value = s.value;
    text().setSelectionRange(s.start, s.end);
    editor.shown = s;
    changed(true);
  }
  // At each change, what was there before it: typing within a second of the last, of the
  // same kind, is one step.
  function remember(kind, before) {
    const now = performance.now();
    if (kind !== editor.lastKind || now - editor.lastEdit > 1000 || kind === 'paste') {
      editor.undo.push(before);
      if (editor.undo.length > undoDepth) editor.undo.shift();
    }
    editor.lastEdit = now;
    editor.lastKind = kind;
    editor.redo = [];
  }
  function undo() {
    if (!editor.undo.length) return;
    editor.redo.push(snapshot());
    restore(editor.undo.pop());
    editor.lastKind = '';
  }
  function redo() {
    if (!editor.redo.length) return;
    editor.undo.push(snapshot());
    restore(editor.redo.pop());
    editor.lastKind = '';
  }

  // ---- the checker's findings and the parts, as the teacher types ----

  function changed(edited) {
    if (edited && editor.name) {
      folder[editor.name] = text().value;
      saveSoon();
    }
    $('undo').disabled = !editor.undo.length;
    $('redo').disabled = !editor.redo.length;
    // One check a frame, however fast the keys come.
    if (!editor.pending) editor.pending = requestAnimationFrame(() => {
      editor.pending = 0;
      check();
    });
    previewSoon();
  }

  const partWords = {
    heading: 'heading (not shown)', rule: 'rule', 'examples-heading': 'Examples line (not shown)',
    example: 'example group', paragraph: 'practice paragraph', closing: 'empty line',
    'practice-heading': 'Practice line', end: 'End line', 'after-end': 'after End (not read)',
    uncounted: 'not counted: no empty line after it', unread: 'not read', title: 'title',
    article: 'article',
  };
  function partText(part) {
    if (!part) return '';
    const [kind, n] = part.split(' ');
    return (partWords[kind] || kind) + (Number(n) ? ' ' + n : '');
  }

  function check() {
    if (!tools || !editor.name) return;
    const started = performance.now();
    tools.FS.writeFile('/draft-file', bytesOfText(text().value));
    const found = callText(tools, 'desk_check', '/draft-file', editor.name);
    const parts = callText(tools, 'desk_parts', '/draft-file', editor.name).split('\n');
    parts.pop();
    editor.parts = parts;
    if (paragraphsOf() !== editor.paragraphs) {
      editor.paragraphs = paragraphsOf();
      fillPreviewChoices();
    }
    editor.findings = [];
    let summary = '';
    for (const line of found.split('\n')) {
      const m = /^\/draft-file:(\d+): (error|warning): (.*)$/.exec(line);
      if (m) editor.findings.push({line: Number(m[1]), severity: m[2], message: m[3]});
      else if (line.startsWith('/draft-file: ')) summary = line.slice('/draft-file: '.length);
    }
    showFindings(summary);
    drawGutter();
    showLinePart();
    state.shownAt = performance.now();
    state.checkMs = state.shownAt - started;
  }

  function showFindings(summary) {
    const list = $('findings-list');
    list.replaceChildren();
    const errors = editor.findings.filter((f) => f.severity === 'error').length;
    const warnings = editor.findings.length - errors;
    $('findings-count').textContent = `${editor.name}: ${errors} error${errors === 1 ? '' : 's'}, ${warnings} warning${warnings === 1 ? '' : 's'}` +
        (summary ? `. ${summary}` : '') + '.';
    $('findings-count').className = errors ? 'error' : 'ok';
    for (const f of editor.findings) {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'finding ' + f.severity;
      button.textContent = `Line ${f.line}: ${f.severity}: ${f.message}`;
      button.addEventListener('click', () => goToLine(f.line));
      item.appendChild(button);
      list.appendChild(item);
    }
  }

  // The line numbers, each line's part and a mark where the checker found something.
  function drawGutter() {
    const count = lines(text().value).length;
    const marks = new Map();
    for (const f of editor.findings) if (marks.get(f.line) !== 'error') marks.set(f.line, f.severity);
    const width = String(count).length;
    let out = '';
    for (let i = 1; i <= count; ++i) {
      const mark = marks.get(i) === 'error' ? '\u2716' : marks.get(i) === 'warning' ? '!' : ' ';
      out += `${mark}${String(i).padStart(width)} ${partText(editor.parts[i - 1])}\n`;
    }
    if (out !== editor.gutter) {
      editor.gutter = out;
      $('gutter').textContent = out;
    }
    $('gutter').scrollTop = text().scrollTop;
  }

  function caretLine() {
    return text().value.slice(0, text().selectionStart).split('\n').length;
  }
  function showLinePart() {
    editor.shown = snapshot(); // where the text cursor is, for the step before the next change
    const line = caretLine();
    const found = editor.findings.filter((f) => f.line === line).map((f) => `${f.severity}: ${f.message}`);
    const part = partText(editor.parts[line - 1]);
    const words = `Line ${line} of ${lines(text().value).length}${part ? ': ' + part : ''}` + (found.length ? `. ${found.join(' ')}` : '');
    if ($('line-part').textContent !== words) $('line-part').textContent = words;
    followCaret(line);
  }
  function goToLine(n) {
    const all = lines(text().value);
    const at = all.slice(0, n - 1).reduce((sum, l) => sum + l.length + 1, 0);
    text().focus();
    text().setSelectionRange(at, at + (all[n - 1] || '').length);
    const lineHeight = text().scrollHeight / Math.max(1, all.length);
    text().scrollTop = Math.max(0, (n - 3) * lineHeight);
    showLinePart();
  }

  // ---- the preview: the program's own screen, drawn by the program ----

  const preview = {program: null, timer: 0, running: false, again: false, blink: 0, phase: 0, choice: '2:0'};
  function paragraphsOf() {
    const seen = new Set();
    for (const p of editor.parts) if (p.startsWith('paragraph ')) seen.add(p);
    return seen.size;
  }
  function fillPreviewChoices() {
    const select = $('preview-screen');
    const was = select.value;
    select.replaceChildren();
    if (!editor.name) return;
    if (isArticle(editor.name)) {
      select.append(new Option('Apply: the article', '4:0'), new Option('Apply: the correction pass', '4:1'));
    } else {
      const n = paragraphsOf();
      select.append(new Option('Learn: the rule and the examples', '2:0'));
      for (let k = 1; k <= n; ++k) select.append(new Option(`Learn: guided practice, paragraph ${k} of ${n}`, `2:${k}`));
      for (let k = 1; k <= n; ++k) select.append(new Option(`Practice: paragraph ${k} of ${n}`, `3:${k}`));
    }
    select.value = was;
    if (!select.value) select.selectedIndex = 0;
  }
  // With "Follow the text cursor", the screen of the part the cursor is in: a paragraph in
  // Learn's guided practice or in Practice (whichever was shown), the rule page for the rest.
  function followCaret(line) {
    if (!$('preview-follow').checked || isArticle(editor.name)) return;
    const [kind, n] = (editor.parts[line - 1] || '').split(' ');
    const select = $('preview-screen');
    let want = select.value;
    if (kind === 'paragraph') want = `${/^2:[1-9]/.test(want) ? 2 : 3}:${n}`; // Learn's only when a Learn paragraph was shown
    else if (['heading', 'rule', 'examples-heading', 'example', 'practice-heading'].includes(kind)) want = '2:0';
    if (want !== select.value && [...select.options].some((o) => o.value === want)) {
      select.value = want;
      previewSoon();
    }
  }
  function previewSoon() {
    clearTimeout(preview.timer);
    preview.timer = setTimeout(makePreview, 150);
  }
  async function makePreview() {
    if (!editor.name) return;
    if (preview.running) {
      preview.again = true;
      return;
    }
    preview.running = state.previewRunning = true;
    const [choice, item] = $('preview-screen').value.split(':').map(Number);
    const files = Object.assign({}, folder, {[editor.name]: text().value});
    let done;
    state.previewDone = new Promise((resolve) => { done = resolve; });
    try {
      const program = await instance();
      const dir = lessonsWith(program, files);
      let ended = false;
      try {
        call(program, 'desk_preview', dir, choice, numberOf(editor.name), item, $('preview-look').value);
      } catch (e) {
        if (typeof e !== 'number') throw e; // a fault, not the host's end of the run
        ended = true;
      }
      if (!ended) {
        state.previewDump = '';
        say('preview-state', `No preview: ${callText(program, 'desk_warnings')}.`, 'error');
      } else {
        preview.program = program;
        preview.phase = 0;
        drawPreview();
        const dump = state.previewDump = callText(program, 'desk_dump');
        $('preview-text').textContent = dump.split('\n-')[0];
        const label = $('preview-screen').selectedOptions[0].textContent;
        $('preview').setAttribute('aria-label', `The pupil's screen: ${label}`);
        say('preview-state', `The pupil's screen: ${label}.`);
        state.previews += 1;
      }
    } catch (e) {
      say('preview-state', `No preview: the program stopped (${e.message || e}).`, 'error');
    } finally {
      preview.running = state.previewRunning = false;
      done();
      if (preview.again) {
        preview.again = false;
        makePreview();
      }
    }
  }
  // Blinking text and the cursor as a VGA blinks them: the cursor every 8 frames of 70 a
  // second, text every 16; steady for a teacher who asks the browser for less motion.
  const still = () => window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches;
  function drawPreview() {
    const program = preview.program;
    if (!program) return;
    const cursorOn = still() || preview.phase % 2 === 0, textOn = still() || (preview.phase >> 1) % 2 === 0;
    const at = call(program, 'desk_frame', textOn ? 1 : 0, cursorOn ? 1 : 0);
    const pixels = new Uint8ClampedArray(program.HEAPU8.buffer, at, 640 * 400 * 4);
    $('preview').getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels), 640, 400), 0, 0);
  }
  function blink() {
    if (document.hidden || still()) return;
    preview.phase = (preview.phase + 1) % 4;
    drawPreview();
  }

  // ---- trying it as a pupil: the pupil's own page, with the folder, keeping nothing ----

  const tryKey = 'quillby.try'; // the files the pupil's page opened to try them uses
  function tryAsPupil() {
    if (!editor.name) return;
    const [choice] = $('preview-screen').value.split(':');
    const activity = isArticle(editor.name) ? 'apply' : choice === '2' ? 'learn' : 'practice';
    const page = location.protocol === 'file:' ? 'quillby.html' : 'index.html';
    const failure = store(tryKey, toStorage(Object.assign({}, folder, {[editor.name]: text().value})));
    if (failure) {
      say('preview-state', `This browser would not hold the files to try (${failure}).`, 'error');
      return;
    }
    const frame = $('try-frame');
    $('try-box').addEventListener('close', () => {
      frame.src = 'about:blank';
      store(tryKey, null);
      $('try').focus();
    }, {once: true});
    frame.src = `${page}?try&${activity}=${numberOf(editor.name)}`;
    $('try-box').showModal();
    frame.focus();
  }

  // ---- a package for a learning platform: the file being edited as one activity ----

  function fillPackageStart() {
    const select = $('package-start');
    select.replaceChildren();
    if (isArticle(editor.name)) select.append(new Option('Apply, the article', 'apply'));
    else select.append(new Option('Practice, its paragraphs', 'practice'), new Option('Learn, its rule and guided practice', 'learn'));
  }
  // The errors the checker finds in the files, among the built-in ones, as lines without the
  // folder's path; none when there is none.
  function folderErrors(files) {
    const dir = lessonsWith(tools, files);
    const found = callText(tools, 'desk_check', dir, '');
    if (!call(tools, 'desk_status')) return [];
    return found.split('\n').filter((line) => / error: /.test(line)).map((line) => line.replace(dir + '/', ''));
  }
  // The pupil's page with the lessons inside it, which it uses in place of any it keeps.
  function pageWithLessons(bytes, files) {
    const tag = '<script id="start">';
    const page = new TextDecoder().decode(bytes);
    if (!page.includes(tag)) throw new Error('index.html does not start quillby.js');
    const kept = Object.fromEntries(Object.entries(files).map(([name, content]) => [name, byteString(bytesOfText(content))]));
    const json = JSON.stringify(kept).replace(/</g, '\\u003c');
    return bytesOfText(page.replace(tag, `<script type="application/json" id="quillby-lessons">${json}</script>\n${tag}`));
  }
  async function makePackage() {
    if (!editor.name) return;
    const standard = $('package-standard').value, mastery = $('package-mastery').value.trim();
    if (!quillbyPackage.masteryOk(mastery)) {
      say('package-state', 'The mastery score is a whole number from 0 to 100, or nothing for none.', 'error');
      return;
    }
    const files = {[editor.name]: text().value};
    const errors = folderErrors(files);
    if (errors.length) {
      say('package-state', `No package: the checker found errors (${errors.slice(0, 3).join('; ')}).`, 'error');
      return;
    }
    const link = `${$('package-start').value}:${numberOf(editor.name)}`;
    say('package-state', 'Making the package…');
    let served;
    try {
      served = await Promise.all(quillbyPackage.files.map(async (name) => {
        const response = await fetch(name, {cache: 'no-cache'});
        if (!response.ok) throw new Error(`${name}: status ${response.status}`);
        return [name, new Uint8Array(await response.arrayBuffer())];
      }));
      const page = served.find(([name]) => name === 'index.html');
      page[1] = pageWithLessons(page[1], files);
    } catch (e) {
      say('package-state', `No package: the pupil's page could not be read beside the desk (${e.message}). ` +
          'Packages are made by the desk that the school\'s server (or the installed app) serves.', 'error');
      return;
    }
    const manifest = quillbyPackage.manifest(quillbyPackageTemplates[standard], {
      standard, mastery, link, version: quillbyPackageTemplates.version, listed: quillbyPackage.files});
    const zip = await quillbyZip.make([[quillbyPackage.head(standard), bytesOfText(manifest)], ...served]);
    const kind = {'1.2': 'scorm', 2004: 'scorm2004', cmi5: 'cmi5'}[standard];
    download(zip, `quillby-${kind}-${link.replace(':', '-')}.zip`);
    state.packageBytes = zip.size;
    say('package-state', `The package of ${describe(editor.name)} for ${$('package-standard').selectedOptions[0].textContent}` +
        ` (${Math.round(zip.size / 1024)} KiB) is downloaded: import it into the learning platform as an activity.`, 'ok');
  }

  // ---- the folder for this browser's pupils ----

  function useForPupils() {
    if (!Object.keys(folder).length) {
      say('use-state', 'Your folder is empty: the pupils on this browser keep the lessons they have.', 'error');
      return;
    }
    const errors = folderErrors(folder);
    if (errors.length) {
      say('use-state', 'The checker found errors, so the pupils on this browser keep the lessons they have: ' +
          errors.slice(0, 5).join('; ') + (errors.length > 5 ? `; and ${errors.length - 5} more` : '') + '.', 'error');
      return;
    }
    const failure = store(lessonsKey, toStorage(folder));
    say('use-state', failure ? `No errors, but this browser would not keep the files (${failure}).`
        : `No errors: the pupils on this browser use your ${Object.keys(folder).length} file(s) from their page's next start.`, failure ? 'error' : 'ok');
  }
  function builtInForPupils() {
    store(lessonsKey, null);
    say('use-state', 'The pupils on this browser use the built-in lessons from their page\'s next start.', 'ok');
  }

  async function downloadFolder() {
    const names = Object.keys(folder).sort((a, b) => lessonNames.indexOf(a) - lessonNames.indexOf(b));
    if (!names.length) {
      say('editor-state', 'Your folder is empty: there is nothing to download.', 'error');
      return;
    }
    download(await quillbyZip.make(names.map((name) => ['LESSONS/' + name, bytesOfText(folder[name])])), `quillby-lessons-${today()}.zip`);
  }

  // ---- the report and the class view ----

  // A file's name as the desk's program keeps it in its top folder, where the report and the
  // class list's reader name it.
  const fileNameOf = (name) => name.replace(/[^\w .,'()-]/g, '_').slice(0, 80) || 'file';
  function removeTree(program, path) {
    if (!program.FS.analyzePath(path).exists) return;
    for (const name of program.FS.readdir(path)) if (name !== '.' && name !== '..') program.FS.unlink(path + '/' + name);
    program.FS.rmdir(path);
  }

  // The teacher's class list, kept as the pupil's page keeps it: its name and its pupils.
  const classKey = 'quillby.class';
  const classLimit = 1048576; // bytes: thousands of names; a file past it is no class list
  function storedClass() {
    try {
      const kept = JSON.parse(stored(classKey) || 'null');
      if (kept && typeof kept.name === 'string' && Array.isArray(kept.pupils) && kept.pupils.length &&
          kept.pupils.every((n) => typeof n === 'string')) return kept;
    } catch (e) {
      // not one this page wrote
    }
    return null;
  }
  function showClass() {
    const kept = storedClass();
    say('class-state', kept
      ? `The class list ${kept.name}: ${kept.pupils.length} pupil${kept.pupils.length === 1 ? '' : 's'}, kept in this browser. ` +
        'The report names those with no rows yet, and the pupils\' page on this browser offers these names at its start.'
      : 'No class list is kept in this browser.');
    $('forget-class').disabled = !kept;
  }
  // Read by the class list's reader, as --class reads it.
  async function chooseClass(file) {
    $('class-warnings').textContent = '';
    if (file.size > classLimit) {
      say('class-state', `No class list: ${file.name} is ${file.size} bytes, more than a class list holds. The list kept is as it was.`, 'error');
      return;
    }
    const name = fileNameOf(file.name);
    tools.FS.writeFile(name, new Uint8Array(await file.arrayBuffer()));
    const names = callText(tools, 'desk_class_list', name);
    const refused = call(tools, 'desk_status'), said = callText(tools, 'desk_warnings');
    tools.FS.unlink(name);
    if (refused) {
      say('class-state', `No class list: ${said.trim()} The list kept is as it was.`, 'error');
      return;
    }
    const failure = store(classKey, JSON.stringify({name: file.name, pupils: names.split('\n').filter(Boolean)}));
    if (failure) say('class-state', `This browser would not keep the class list (${failure}).`, 'error');
    else showClass();
    $('class-warnings').textContent = said;
  }
  function forgetClass() {
    store(classKey, null);
    $('class-warnings').textContent = '';
    showClass();
  }
  // The kept class list as a file for the report, or '' for none.
  function classFile() {
    const kept = storedClass();
    if (!kept) return '';
    const name = fileNameOf(kept.name);
    tools.FS.writeFile(name, bytesOfText(kept.pupils.join('\n') + '\n'));
    return name;
  }

  const report = {html: '', text: ''};
  // The report of the results file or class folder at `path` in the desk's program.
  function makeReport(path, from) {
    const list = classFile();
    report.text = callText(tools, 'desk_report', path, 0, list);
    const status = call(tools, 'desk_status');
    const warnings = callText(tools, 'desk_warnings');
    report.html = status ? '' : callText(tools, 'desk_report', path, 1, list);
    if (list) tools.FS.unlink(list);
    $('report-warnings').textContent = warnings;
    $('report-text').textContent = report.text;
    if (status) {
      say('report-state', `No report of ${from}: ${warnings.trim() || 'it could not be read'}.`, 'error');
      $('report-frame').hidden = true;
    } else {
      say('report-state', `The report of ${from}.`, 'ok');
      showPage($('report-frame'), report.html);
    }
    for (const id of ['report-print', 'report-download']) $(id).disabled = !report.html;
  }
  function reportText(csv, from, name) {
    const path = fileNameOf(name);
    tools.FS.writeFile(path, bytesOfText(csv));
    makeReport(path, from);
    tools.FS.unlink(path);
  }
  const leftOut = (n) => (n ? ` (${n} other file${n === 1 ? '' : 's'} left out)` : '');
  // Results files joined as the command line's `cat` joins them: the header lines that come
  // along are skipped by the reader.
  async function reportFiles(fileList) {
    const files = [...fileList].filter((f) => /\.csv$/i.test(f.name));
    if (!files.length) {
      say('report-state', 'None of the files chosen is a results file (a .csv file).', 'error');
      return;
    }
    let csv = '';
    for (const f of files) {
      const part = await f.text();
      csv += part + (part.endsWith('\n') || !part ? '' : '\n');
    }
    reportText(csv, `${files.length} results file${files.length === 1 ? '' : 's'}` + leftOut(fileList.length - files.length),
               files.length === 1 ? files[0].name : `${files.length} results files`);
  }
  // A class folder as --report DIR reads it: each pupil's file for that pupil alone. Its own
  // results files only, not those in folders inside it.
  async function reportFolder(fileList) {
    const files = [...fileList].filter((f) => /\.csv$/i.test(f.name) && (f.webkitRelativePath || f.name).split('/').length === 2);
    const dir = fileNameOf((fileList[0].webkitRelativePath || 'class folder').split('/')[0]);
    if (!files.length) {
      say('report-state', `The folder ${dir} holds no results file (a .csv file).`, 'error');
      return;
    }
    removeTree(tools, dir);
    tools.FS.mkdir(dir);
    for (const f of files) tools.FS.writeFile(dir + '/' + fileNameOf(f.name), new Uint8Array(await f.arrayBuffer()));
    makeReport(dir, `the class folder ${dir}, ${files.length} results file${files.length === 1 ? '' : 's'}` + leftOut(fileList.length - files.length));
    removeTree(tools, dir);
  }

  // ---- worksheets ----

  const sheet = {html: '', name: ''};
  function makeSheet() {
    const name = $('sheet-file').value;
    if (!name) return;
    const files = Object.assign({}, folder);
    if (editor.name) files[editor.name] = text().value;
    const dir = lessonsWith(tools, files);
    sheet.html = callText(tools, 'desk_worksheet', dir, isArticle(name) ? 'article' : 'lesson', String(numberOf(name)), 1);
    const status = call(tools, 'desk_status');
    sheet.name = name;
    if (status) {
      say('sheet-state', `No worksheet: ${callText(tools, 'desk_warnings').trim()}.`, 'error');
      $('sheet-frame').hidden = true;
    } else {
      say('sheet-state', `The worksheet of ${describe(name)}.`, 'ok');
      showPage($('sheet-frame'), sheet.html);
    }
    for (const id of ['sheet-print', 'sheet-download']) $(id).disabled = !!status;
  }

  // ---- start ----

  function wire() {
    $('open-chosen').addEventListener('click', openChosen);
    $('open-disk').addEventListener('change', (e) => {
      const file = e.target.files && e.target.files[0];
      e.target.value = '';
      if (file) openFromDisk(file);
    });
    $('new-file').addEventListener('click', startNew);
    $('file-name').addEventListener('change', rename);
    $('remove-file').addEventListener('click', removeFile);
    const area = text();
    area.addEventListener('input', (e) => {
      const kind = /^insertFrom(Paste|Drop)/.test(e.inputType || '') ? 'paste'
          : (e.inputType || '').startsWith('delete') ? 'delete' : 'insert';
      const before = editor.shown;
      editor.shown = snapshot();
      remember(kind, before);
      changed(true);
    });
    area.addEventListener('keydown', (e) => {
      state.keyAt = performance.now();
      const key = e.key.toLowerCase();
      if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
      if (key === 'z' && !e.shiftKey) undo();
      else if (key === 'y' || (key === 'z' && e.shiftKey)) redo();
      else return;
      e.preventDefault();
    });
    for (const event of ['keyup', 'click', 'select']) area.addEventListener(event, showLinePart);
    area.addEventListener('scroll', () => { $('gutter').scrollTop = area.scrollTop; });
    $('undo').addEventListener('click', undo);
    $('redo').addEventListener('click', redo);
    $('download-file').addEventListener('click', () => {
      if (editor.name) download(new Blob([bytesOfText(text().value)], {type: 'text/plain'}), editor.name);
    });
    $('download-folder').addEventListener('click', downloadFolder);
    $('use-folder').addEventListener('click', useForPupils);
    $('use-built-in').addEventListener('click', builtInForPupils);
    $('preview-screen').addEventListener('change', makePreview);
    $('preview-look').addEventListener('change', makePreview);
    $('try').addEventListener('click', tryAsPupil);
    $('package-make').addEventListener('click', makePackage);
    $('try-close').addEventListener('click', () => $('try-box').close());
    $('report-browser').addEventListener('click', () => {
      const csv = stored(resultsKey);
      if (!csv) say('report-state', 'This browser keeps no results yet.', 'error');
      else reportText(csv, 'this browser\'s results', 'this browser\'s results');
    });
    const picked = (id, then) => $(id).addEventListener('change', (e) => {
      const files = [...(e.target.files || [])];
      e.target.value = '';
      if (files.length) then(files);
    });
    picked('report-files', reportFiles);
    picked('report-folder', reportFolder);
    picked('pick-class', (files) => chooseClass(files[0]));
    $('forget-class').addEventListener('click', forgetClass);
    $('report-print').addEventListener('click', () => printFrame($('report-frame')));
    $('report-download').addEventListener('click', () => download(new Blob([report.html], {type: 'text/html'}), `quillby-report-${today()}.html`));
    $('sheet-make').addEventListener('click', makeSheet);
    $('sheet-print').addEventListener('click', () => printFrame($('sheet-frame')));
    $('sheet-download').addEventListener('click', () => download(new Blob([sheet.html], {type: 'text/html'}),
        `quillby-worksheet-${sheet.name.replace('.', '-').toLowerCase()}.html`));
    setInterval(blink, 8000 / 70);
  }

  async function start() {
    wire();
    store(tryKey, null); // a desk closed while it lent files to try takes them back
    loadFolder();
    say('desk-state', 'The desk is starting…');
    try {
      tools = await instance();
    } catch (e) {
      say('desk-state', `The desk could not start (${e.message || e}): reload the page to try again.`, 'error');
      return;
    }
    for (const name of lessonNames) {
      const path = '/LESSONS/' + name;
      if (tools.FS.analyzePath(path).exists) builtIn[name] = textOfBytes(tools.FS.readFile(path)).text;
    }
    say('desk-state', 'The desk is ready. Everything here stays in this browser: nothing is sent anywhere.');
    fillChoices();
    showClass();
    const first = Object.keys(folder)[0];
    if (first) edit(first, folder[first]);
  }

  // Served (not from a file): a worker of the desk's own keeps what the desk fetches, so that a
  // desk opened once works with no network (hosts/web/desk_sw.js).
  if (/^https?:$/.test(location.protocol) && window.top === window && 'serviceWorker' in navigator)
    navigator.serviceWorker.register('desk-sw.js', {scope: './teacher'}).catch(() => {});

  state.ready = new Promise((resolve) => {
    const go = () => start().then(resolve, resolve);
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', go);
    else setTimeout(go);
  });

  // For the tests and the benchmark.
  return {state, editor, folder, check, makePreview, meantName, pageGuard, showPage};
})();
