// Which source file may import which. Paths are relative to src/ and use "/".
//
//  1. A feature's insides are its own: from outside features/<name>/ only its public
//     features/<name>/index.ts may be imported (tests included).
//  2. The frame (shell/) imports no feature, except the root in shell/app/, which mounts the
//     features' pages and dialogs through their public index.
//  3. Nothing but the root itself and the entry (main.tsx) imports the root in shell/app/, so
//     that the rest of the frame and the features stay below it; tests may, to render it.

const FEATURE = /^features\/([^/]+)\//;

function isTest(path) {
  return /\.test\.tsx?$/.test(path) || path.startsWith('test/');
}

/** The reason `importer` may not import `target`, or null when it may. */
export function importViolation(importer, target) {
  const targetFeature = FEATURE.exec(target)?.[1];
  const importerFeature = FEATURE.exec(importer)?.[1];
  if (targetFeature !== undefined && importerFeature !== targetFeature) {
    if (target !== `features/${targetFeature}/index.ts`) {
      return `reaches into features/${targetFeature}/; import its public index instead`;
    }
    if (importer.startsWith('shell/') && !importer.startsWith('shell/app/')) {
      return 'the frame imports no feature; only shell/app/ mounts them';
    }
  }
  if (target.startsWith('shell/app/') && !importer.startsWith('shell/app/') && importer !== 'main.tsx' && !isTest(importer)) {
    return 'only the entry imports the application root in shell/app/';
  }
  return null;
}
