// The teacher's own lesson files, chosen on the page: read, checked by the checker (the
// program that this script comes before) among the built-in lessons, and kept in the browser's
// storage when they have no errors. The page loads this with the checker at the first files
// chosen, and hands it what it needs of the page (`page`).
var quillbyTeacher = (() => {
  const leftOutShown = 5; // names in the "Left out" line
  let page = null;

  // A byte string of the first `limit` bytes of a file, without reading the rest.
  async function readStart(file, limit) {
    const bytes = new Uint8Array(await file.slice(0, limit).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  }

  // "a, b, c and 967 more": a count past the first few.
  function someNames(names) {
    const shown = names.slice(0, leftOutShown).join(', ');
    return names.length > leftOutShown ? `${names.length} files: ${shown} and ${names.length - leftOutShown} more` : shown;
  }

  // `files` (name to byte string) as the only files of `dir` in the checker's file system `fs`.
  function writeFolder(fs, dir, files) {
    if (!fs.analyzePath(dir).exists) fs.mkdir(dir);
    for (const name of fs.readdir(dir)) if (name !== '.' && name !== '..') fs.unlink(dir + '/' + name);
    for (const name of Object.keys(files)) fs.writeFile(dir + '/' + name, page.bytesOf(files[name]));
  }

  // The checker, started at the first files chosen, with the built-in lessons it checks them
  // among.
  let checker = null;
  function startChecker() {
    if (checker) return checker;
    checker = new Promise((resolve, reject) => {
      quillbyChecker({instantiateWasm: page.checkerWasm(reject)}).then(resolve, reject);
    }).then((program) => {
      program.FS.mkdir('/LESSONS');
      for (const name of page.lessonNames) {
        const bytes = page.fileOf('/LESSONS/' + name);
        if (bytes) program.FS.writeFile('/LESSONS/' + name, bytes);
      }
      return program;
    });
    checker.catch(() => { checker = null; }); // tried again at the next files chosen
    return checker;
  }

  // The checker's findings on `chosen` over the built-in lessons, and whether it found errors.
  function checkLessons(program, chosen) {
    writeFolder(program.FS, '/chosen', chosen);
    const top = program.stackSave();
    const errorsAt = program.stackAlloc(4);
    const findings = program.UTF8ToString(program._web_check_lessons(program.allocateUTF8OnStack('/chosen'), errorsAt));
    const errors = program.HEAP32[errorsAt >> 2];
    program.stackRestore(top);
    return {text: findings.split('/candidate/').join(''), errors};
  }

  async function choose(fileList) {
    const chosen = {}, left = [], inside = [], named = {};
    for (const file of fileList) {
      const name = file.name.toUpperCase();
      // From a folder, its own files only: a copy in a folder inside it is not the lesson.
      const path = file.webkitRelativePath || file.name;
      if (path.split('/').length > 2) {
        inside.push(path);
        continue;
      }
      if (!page.lessonName.test(name)) {
        left.push(file.name);
        continue;
      }
      (named[name] = named[name] || []).push(file.name);
      chosen[name] = await readStart(file, page.checkLimit);
    }
    const parts = [];
    const clashes = Object.values(named).filter((names) => names.length > 1);
    if (clashes.length) {
      parts.push({className: 'error', text: 'Two files would be the same lesson (' +
          clashes.map((names) => names.join(' and ')).join('; ') + '): rename or remove one. ' +
          'The lessons in use are kept.'});
      page.showFindings(parts);
      return;
    }
    if (left.length) parts.push({text: 'Left out, not lesson or article files: ' + someNames(left)});
    if (inside.length) parts.push({text: 'Left out, in a folder inside the chosen one: ' + someNames(inside)});
    if (!Object.keys(chosen).length) {
      parts.unshift({className: 'error', text: 'None of the chosen files is a lesson (LEARN.1 to ' +
          'LEARN.20) or an article (APPLY.1 to APPLY.10): the lessons in use are kept.'});
      page.showFindings(parts);
      return;
    }
    let text, errors;
    try {
      ({text, errors} = checkLessons(await startChecker(), chosen));
    } catch (e) {
      parts.unshift(page.checkerFailed(e));
      page.showFindings(parts);
      return;
    }
    if (errors) {
      parts.unshift({className: 'error',
                     text: 'The checker found errors: the lessons in use are kept.'});
    } else {
      const failure = page.keep(JSON.stringify(chosen));
      if (!failure) {
        parts.unshift({className: 'ok', text: 'No errors. ' + Object.keys(chosen).length +
            ' file(s) kept in this browser: Quillby uses them from its next start.'});
        parts.restart = true;
      } else {
        parts.unshift({className: 'error', text: 'No errors, but this browser would not keep ' +
            'the files (' + failure + '): the lessons in use are kept.'});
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
    page.showFindings(parts);
  }

  return {
    build: '@QUILLBY_BUILD@', // the page uses only a checker of its own build
    choose(fileList, from) {
      page = from;
      return choose(fileList);
    },
  };
})();
