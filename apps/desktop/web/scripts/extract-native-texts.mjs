#!/usr/bin/env node
// Lists every Chinese text that the native side can send to the page: the string literals with
// Han characters in the program's own sources (apps/desktop/native/src and core/src, tests
// left out), adjacent literals joined as the compiler joins them, comments ignored.
//
//   npm run native-texts                           (writes scripts/native-texts.json)
//   node scripts/extract-native-texts.mjs --stdout (prints it instead; the page's tests compare)
//
// The page translates these texts by their fixed prefix (src/shell/i18n/nativeTexts.ts); its
// test fails when a text here has no English or when this list is stale.
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const repo = join(here, '..', '..', '..', '..');
const ROOTS = ['apps/desktop/native/src', 'core/src'];
const HAN = /\p{Script=Han}/u;

function isTestPath(path) {
  return /(^|\/)(testing|testdata|tests?)\//.test(path) || /(_test|_tests|test_support|test_records|_fixture)\.(cpp|h)$/.test(path) || /(^|\/)test_[^/]*\.(cpp|h)$/.test(path);
}

function sourceFiles(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.(cpp|cc|h|hpp)$/.test(name) ? [path] : [];
  });
}

const ESCAPES = { n: '\n', t: '\t', r: '\r', '"': '"', "'": "'", '\\': '\\', '?': '?', a: '\x07', b: '\b', f: '\f', v: '\v', 0: '\0' };

/** The string literals of one C++ source, adjacent ones joined. */
export function stringLiterals(text) {
  const found = [];
  let current = null; // the literal being joined, while only blanks and comments follow it
  let i = 0;
  const end = () => {
    if (current !== null) found.push(current);
    current = null;
  };
  while (i < text.length) {
    const c = text[i];
    if (c === '/' && text[i + 1] === '/') {
      while (i < text.length && text[i] !== '\n') i += 1;
    } else if (c === '/' && text[i + 1] === '*') {
      const close = text.indexOf('*/', i + 2);
      i = close < 0 ? text.length : close + 2;
    } else if (/\s/.test(c)) {
      i += 1;
    } else if (c === "'" ) {
      // A character literal (or a digit separator, which the next quote closes harmlessly).
      end();
      i += 1;
      while (i < text.length && text[i] !== "'" && text[i] !== '\n') i += text[i] === '\\' ? 2 : 1;
      i += 1;
    } else {
      const prefix = /^(?:u8|u|U|L)?(R)?"/.exec(text.slice(i, i + 4));
      const boundary = i === 0 || !/[A-Za-z0-9_]/.test(text[i - 1]);
      if (prefix !== null && boundary) {
        i += prefix[0].length;
        let value = '';
        if (prefix[1] === 'R') {
          const open = text.indexOf('(', i);
          const delimiter = text.slice(i, open);
          const close = text.indexOf(`)${delimiter}"`, open);
          value = text.slice(open + 1, close);
          i = close + delimiter.length + 2;
        } else {
          while (i < text.length && text[i] !== '"') {
            if (text[i] === '\\') {
              const next = text[i + 1];
              if (next === 'x') {
                const hex = /^[0-9a-fA-F]+/.exec(text.slice(i + 2))[0];
                value += String.fromCharCode(parseInt(hex, 16));
                i += 2 + hex.length;
              } else {
                value += ESCAPES[next] ?? next;
                i += 2;
              }
            } else {
              value += text[i];
              i += 1;
            }
          }
          i += 1;
        }
        current = (current ?? '') + value;
      } else {
        end();
        i += 1;
      }
    }
  }
  end();
  return found;
}

/** A literal that is itself a JSON-encoded text reaches the page decoded. */
function decodedIfJson(literal) {
  if (!/^".*"$/s.test(literal)) return literal;
  try {
    const decoded = JSON.parse(literal);
    return typeof decoded === 'string' ? decoded : literal;
  } catch {
    return literal;
  }
}

/** The sorted, distinct Chinese texts of the native sources. */
export function nativeTexts() {
  const texts = new Set();
  for (const root of ROOTS) {
    for (const file of sourceFiles(join(repo, root))) {
      const path = relative(repo, file).split('\\').join('/');
      if (isTestPath(path)) continue;
      for (const literal of stringLiterals(readFileSync(file, 'utf8'))) {
        if (HAN.test(literal)) texts.add(decodedIfJson(literal));
      }
    }
  }
  return [...texts].sort();
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const out = `${JSON.stringify(nativeTexts(), null, 1)}\n`;
  if (process.argv.includes('--stdout')) process.stdout.write(out);
  else {
    writeFileSync(join(here, 'native-texts.json'), out);
    process.stderr.write(`${JSON.parse(out).length} native texts written\n`);
  }
}
