#!/usr/bin/env node
// Pulls the ordered list of dictionary keys out of the reference text that lists them, so that
// the keys reach the page byte for byte (curly quotes, corner brackets, ellipses, emoji) instead
// of being retyped by hand.
//
//   node scripts/extract-dictionary-keys.mjs REFERENCE.md > scripts/dictionary-keys.json
//
// The list is the run of paragraphs after the line that announces "all the keys" and before
// the paragraph that begins "Besides these"; each key is a text in ASCII double quotes, and
// keys are separated by ", ".
import { readFileSync } from 'node:fs';

const [, , source] = process.argv;
if (!source) {
  process.stderr.write('usage: extract-dictionary-keys.mjs REFERENCE.md\n');
  process.exit(2);
}

const lines = readFileSync(source, 'utf8').split('\n');
const start = lines.findIndex((line) => line.startsWith('These are all the keys'));
if (start < 0) {
  process.stderr.write('no key list found\n');
  process.exit(1);
}
const keys = [];
for (let i = start + 1; i < lines.length; i += 1) {
  const line = lines[i];
  if (line.startsWith('Besides these')) break;
  if (line.trim() === '') continue;
  if (!line.startsWith('"')) {
    process.stderr.write(`unexpected line ${i + 1}: ${line.slice(0, 40)}\n`);
    process.exit(1);
  }
  // Keys never hold an ASCII double quote, so a key is the text between two of them and the
  // separators between keys are exactly ", ".
  const body = line.trimEnd();
  if (!body.endsWith('"')) {
    process.stderr.write(`unterminated line ${i + 1}\n`);
    process.exit(1);
  }
  const inner = body.slice(1, -1);
  for (const key of inner.split('", "')) keys.push(key);
}

const seen = new Set();
for (const key of keys) {
  if (key.includes('"')) {
    process.stderr.write(`key with a stray quote: ${key}\n`);
    process.exit(1);
  }
  if (seen.has(key)) {
    process.stderr.write(`duplicate key: ${key}\n`);
    process.exit(1);
  }
  seen.add(key);
}
process.stdout.write(`${JSON.stringify(keys, null, 0).replace(/","/g, '",\n"')}\n`);
process.stderr.write(`${keys.length} keys\n`);
