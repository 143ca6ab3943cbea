// What a package for a learning platform holds and what its manifest says: the files of the
// served build that a learner's page needs, and the SCORM 1.2 or SCORM 2004 manifest or the
// cmi5 course file made from its template (imsmanifest.xml, imsmanifest2004.xml, cmi5.xml, in
// this folder). scripts/scorm.sh runs this with node; the teacher's desk (teacher.html) has it
// in its script, with the templates, and makes its one-lesson packages with it.
//
// Usage: node package.js files
//        node package.js manifest TEMPLATE STANDARD MASTERY LINK VERSION FILE...
//        (MASTERY and LINK may be empty: "")
var quillbyPackage = (() => {
  // The served build's files that a package holds, in the order they are listed and packed
  // after the platform's own file: the page and its scripts, never the teacher's desk.
  const files = ['index.html', 'lessons-uk.json', 'manifest.webmanifest', 'quillby-check.js',
                 'quillby-check.wasm', 'quillby-platform.js', 'quillby.js', 'quillby.svg', 'quillby.wasm',
                 'reading-font-copyright.txt', 'reading-font.bin', 'sw.js'];
  const templates = {'1.2': 'imsmanifest.xml', '2004': 'imsmanifest2004.xml', cmi5: 'cmi5.xml'};
  // The file the platform reads first.
  const head = (standard) => (standard === 'cmi5' ? 'cmi5.xml' : 'imsmanifest.xml');
  const standardOk = (standard) => Object.prototype.hasOwnProperty.call(templates, standard);
  const masteryOk = (mastery) => mastery === '' || /^(100|[1-9]?[0-9])$/.test(mastery);
  const linkOk = (link) => link === '' || /^(learn|practice|apply):[1-9][0-9]?$/.test(link);

  // The mastery score as each standard says it: a line of the manifest, or the course file's
  // attributes.
  function masteryOf(standard, mastery) {
    if (mastery === '') return {xml: '', moveOn: 'Completed', attribute: ''};
    const scaled = (Number(mastery) / 100).toFixed(2);
    if (standard === '1.2') return {xml: `        <adlcp:masteryscore>${mastery}</adlcp:masteryscore>`, moveOn: 'Completed', attribute: ''};
    if (standard === '2004') {
      return {
        xml: ['        <imsss:sequencing>', '          <imsss:objectives>',
              '            <imsss:primaryObjective objectiveID="quillby-mastery" satisfiedByMeasure="true">',
              `              <imsss:minNormalizedMeasure>${scaled}</imsss:minNormalizedMeasure>`,
              '            </imsss:primaryObjective>', '          </imsss:objectives>',
              '        </imsss:sequencing>'].join('\n'),
        moveOn: 'Completed', attribute: '',
      };
    }
    return {xml: '', moveOn: 'CompletedAndPassed', attribute: ` masteryScore="${scaled}"`};
  }

  // The manifest from its template: `link` ('' or "practice:5") makes the package that one
  // lesson or article, started there; `listed` are the files it holds.
  function manifest(template, {standard, mastery = '', link = '', version, listed}) {
    let title = 'Quillby: capital letters', id = '', query = '';
    if (link) {
      const [kind, n] = link.split(':');
      title = `Quillby: ${kind[0].toUpperCase()}${kind.slice(1)} ${kind === 'apply' ? 'article' : 'lesson'} ${n}`;
      id = `-${kind}-${n}`;
      query = `?${kind}=${n}`;
    }
    const parameters = query ? ` parameters="${query}"` : '';
    const m = masteryOf(standard, mastery);
    const words = [['@TITLE@', title], ['@ID@', id], ['@VERSION@', version], ['@QUERY@', query],
                   ['@MOVEON@', m.moveOn], ['@MASTERY@', m.attribute], ['@PARAMETERS@', parameters]];
    const out = [];
    for (const line of template.split('\n').slice(0, -1)) { // each line that ends in a line end
      if (line === '@FILES@') out.push(...listed.map((f) => `      <file href="${f}"/>`));
      else if (line === '@MASTERY@') m.xml && out.push(m.xml);
      else out.push(words.reduce((l, [word, value]) => l.split(word).join(value), line));
    }
    return out.join('\n') + '\n';
  }

  return {files, templates, head, standardOk, masteryOk, linkOk, manifest};
})();

if (typeof module === 'object' && module.exports) {
  module.exports = quillbyPackage;
  if (require.main === module) {
    const [what, template, standard, mastery, link, version, ...listed] = process.argv.slice(2);
    if (what === 'files') {
      process.stdout.write(quillbyPackage.files.join('\n') + '\n');
    } else if (what === 'manifest' && version !== undefined && quillbyPackage.standardOk(standard) &&
               quillbyPackage.masteryOk(mastery) && quillbyPackage.linkOk(link)) {
      const text = require('fs').readFileSync(template, 'utf8');
      process.stdout.write(quillbyPackage.manifest(text, {standard, mastery, link, version, listed}));
    } else {
      process.stderr.write('usage: node package.js files | manifest TEMPLATE STANDARD MASTERY LINK VERSION FILE...\n');
      process.exit(2);
    }
  }
}
