// Which source file may import which. Paths are relative to src/ and use "/".
//
// The page is built in layers, each importing only the ones below it:
//
//   main.tsx      the entry
//   app/          the root: mounts the features' pages and dialogs and composes them
//   features/     one folder a screen or dialog family; features do not import each other
//   entities/     what several features show (records, their reads and the views of them), in
//                 the order of ENTITY_ORDER: an entity imports only the entities before it
//   shell/        the frame below everything (bridge, i18n, ui, query, …), which imports no
//                 feature and no entity
//
//  1. A feature's or an entity's insides are its own: from outside features/<name>/ or
//     entities/<name>/ only its public index.ts may be imported (tests included).
//  2. Nothing but the root itself and the entry (main.tsx) imports the root in app/, so that
//     the rest stays below it; tests may, to render it.

/** Bottom first: an entity may import only those listed before it. */
export const ENTITY_ORDER = ['workspace', 'insights', 'person', 'records', 'details'];

const UNIT = /^(features|entities)\/([^/]+)\//;

function isTest(path) {
  return /\.test\.tsx?$/.test(path) || path.startsWith('test/');
}

function unitOf(path) {
  const match = UNIT.exec(path);
  return match === null ? null : { layer: match[1], name: match[2], folder: `${match[1]}/${match[2]}` };
}

/** The reason `importer` may not import `target`, or null when it may. */
export function importViolation(importer, target) {
  const from = unitOf(importer);
  const to = unitOf(target);
  const sameUnit = from !== null && to !== null && from.folder === to.folder;

  if (to !== null && !sameUnit) {
    if (target !== `${to.folder}/index.ts`) {
      return `reaches into ${to.folder}/; import its public index instead`;
    }
    if (to.layer === 'features') {
      if (from?.layer === 'features') {
        return `a feature imports no other feature; move what both show into entities/ or compose them in app/`;
      }
      if (from?.layer === 'entities') return 'an entity imports no feature';
      if (importer.startsWith('shell/')) return 'the frame imports no feature; only app/ mounts them';
    }
    if (to.layer === 'entities') {
      if (importer.startsWith('shell/')) return 'the frame imports no entity; the frame lies below them';
      if (from?.layer === 'entities') {
        const below = ENTITY_ORDER.indexOf(to.name);
        const above = ENTITY_ORDER.indexOf(from.name);
        if (below === -1 || above === -1) {
          return `entities/${below === -1 ? to.name : from.name}/ is not in ENTITY_ORDER of scripts/import-rules.mjs`;
        }
        if (below >= above) return `entities/${from.name}/ lies below entities/${to.name}/ and may not import it`;
      }
    }
  }
  if (target.startsWith('app/') && !importer.startsWith('app/') && importer !== 'main.tsx' && !isTest(importer)) {
    return from?.layer === 'entities'
      ? 'an entity imports nothing of the root in app/'
      : 'only the entry imports the application root in app/';
  }
  return null;
}
