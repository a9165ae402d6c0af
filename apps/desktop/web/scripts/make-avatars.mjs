#!/usr/bin/env node
// Draws the 36 built-in avatars (public/avatars/avatar-01.svg … avatar-36.svg): a round
// tinted backdrop, a face, one of six hair shapes and a small expression, varied by number so
// that no two look alike. Run again only to change the artwork:  node scripts/make-avatars.mjs
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const out = join(dirname(fileURLToPath(import.meta.url)), '..', 'public', 'avatars');
mkdirSync(out, { recursive: true });

const backdrops = ['#fde68a', '#bfdbfe', '#c7d2fe', '#fbcfe8', '#bbf7d0', '#fed7aa'];
const skins = ['#f8d5b8', '#eab38f', '#c98e68', '#8d5a3b', '#f3c9a5', '#dca47c'];
const hairs = ['#2f2a26', '#6b4226', '#b45309', '#1f2937', '#7c2d12', '#9ca3af'];

function hairShape(kind, color) {
  switch (kind) {
    case 0: // short crop
      return `<path d="M30 46c0-14 9-22 20-22s20 8 20 22c-4-7-11-10-20-10s-16 3-20 10z" fill="${color}"/>`;
    case 1: // side parting
      return `<path d="M29 50c-1-17 9-27 22-27 12 0 21 9 20 24-8-2-17-8-21-15-4 8-12 14-21 18z" fill="${color}"/>`;
    case 2: // long hair
      return `<path d="M27 72V48c0-15 10-25 23-25s23 10 23 25v24h-8V50c-5-4-10-9-15-14-5 5-10 10-15 14v22z" fill="${color}"/>`;
    case 3: // bun
      return `<circle cx="50" cy="20" r="8" fill="${color}"/><path d="M30 47c0-13 9-21 20-21s20 8 20 21c-5-6-12-9-20-9s-15 3-20 9z" fill="${color}"/>`;
    case 4: // curls
      return `<g fill="${color}"><circle cx="34" cy="38" r="7"/><circle cx="42" cy="30" r="8"/><circle cx="52" cy="28" r="8"/><circle cx="61" cy="32" r="8"/><circle cx="67" cy="40" r="6"/></g>`;
    default: // cap
      return `<path d="M29 44c1-12 10-19 21-19s20 7 21 19z" fill="${color}"/><rect x="48" y="40" width="28" height="5" rx="2.5" fill="${color}"/>`;
  }
}

function expression(kind) {
  switch (kind % 3) {
    case 0:
      return '<path d="M43 61q7 6 14 0" stroke="#7a3e2b" stroke-width="2.5" fill="none" stroke-linecap="round"/>';
    case 1:
      return '<path d="M44 61h12" stroke="#7a3e2b" stroke-width="2.5" stroke-linecap="round"/><circle cx="38" cy="57" r="3" fill="#f9a8a8" opacity=".7"/><circle cx="62" cy="57" r="3" fill="#f9a8a8" opacity=".7"/>';
    default:
      return '<ellipse cx="50" cy="62" rx="4" ry="3" fill="#7a3e2b"/>';
  }
}

for (let n = 1; n <= 36; n += 1) {
  const i = n - 1;
  const backdrop = backdrops[i % 6];
  const skin = skins[Math.floor(i / 6) % 6];
  const hair = hairs[(i * 5) % 6];
  const glasses = n % 7 === 0
    ? '<g fill="none" stroke="#334155" stroke-width="2"><circle cx="42" cy="51" r="5"/><circle cx="58" cy="51" r="5"/><path d="M47 51h6"/></g>'
    : '';
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="100" height="100">
<circle cx="50" cy="50" r="50" fill="${backdrop}"/>
<path d="M20 100c2-17 14-26 30-26s28 9 30 26z" fill="${hairs[(i + 2) % 6]}" opacity=".85"/>
<rect x="44" y="64" width="12" height="12" rx="5" fill="${skin}"/>
<ellipse cx="50" cy="50" rx="19" ry="21" fill="${skin}"/>
${hairShape(i % 6 === Math.floor(i / 6) % 6 ? (i + 3) % 6 : i % 6, hair)}
<circle cx="42" cy="51" r="2.4" fill="#1f2937"/><circle cx="58" cy="51" r="2.4" fill="#1f2937"/>
${glasses}${expression(Math.floor(i / 2))}
</svg>
`;
  writeFileSync(join(out, `avatar-${String(n).padStart(2, '0')}.svg`), svg);
}
process.stdout.write('36 avatars written\n');
