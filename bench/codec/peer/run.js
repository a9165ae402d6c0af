'use strict';
// Peer side of the codec benchmark: gray-matter (with its js-yaml) over the Markdown files
// and JSON.parse over the JSON files. Files are read into memory first; only the parse is
// timed. Prints one JSON line: best milliseconds of each and the file counts.
//   node run.js DATA_DIR RUNS

const fs = require('fs');
const path = require('path');
const matter = require('gray-matter');

const [dataDir, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);

function readAll(folder, extension) {
  const dir = path.join(dataDir, folder);
  return fs.readdirSync(dir)
    .filter((name) => name.endsWith(extension))
    .sort()
    .map((name) => fs.readFileSync(path.join(dir, name), 'utf8'));
}

function best(texts, parse) {
  let bestNs = Infinity;
  let checksum = 0;
  // One untimed pass lets the JIT settle before the timed ones.
  for (let run = -1; run < runs; run++) {
    const start = process.hrtime.bigint();
    for (const text of texts) checksum += parse(text);
    const ns = Number(process.hrtime.bigint() - start);
    if (run >= 0 && ns < bestNs) bestNs = ns;
  }
  return { ms: bestNs / 1e6, checksum };
}

const markdown = readAll('people', '.md');
const json = readAll('interactions', '.json');

// An options object turns off gray-matter's cache keyed by the whole file text, which would
// otherwise answer every run after the first without parsing.
const md = best(markdown, (text) => {
  const file = matter(text, {});
  if (typeof file.data.id !== 'string') throw new Error('gray-matter lost the id');
  return file.content.length;
});
const js = best(json, (text) => {
  const value = JSON.parse(text);
  if (typeof value.id !== 'string') throw new Error('JSON.parse lost the id');
  return Object.keys(value).length;
});

process.stdout.write(JSON.stringify({
  md_files: markdown.length,
  md_ms: md.ms,
  json_files: json.length,
  json_ms: js.ms,
  node: process.version,
}) + '\n');
