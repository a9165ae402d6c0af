#!/usr/bin/env node
// Checks every import of the page's sources against the rules in import-rules.mjs.
//
//   node scripts/check-imports.mjs        (npm run lint)
//
// Import and export declarations, dynamic imports, `import('…')` types and the module names of
// vi.mock/vi.doMock are all looked at; a relative name that resolves to no file is an error too.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { importViolation } from './import-rules.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const srcRoot = resolve(here, '..', 'src');

function sourceFiles(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(name) && !name.endsWith('.d.ts') ? [path] : [];
  });
}

function moduleNames(file) {
  const source = ts.createSourceFile(file, readFileSync(file, 'utf8'), ts.ScriptTarget.Latest, true, ts.ScriptKind.TSX);
  const found = [];
  const add = (node) => {
    if (node && ts.isStringLiteralLike(node)) found.push({ name: node.text, line: source.getLineAndCharacterOfPosition(node.getStart()).line + 1 });
  };
  const visit = (node) => {
    if (ts.isImportDeclaration(node) || ts.isExportDeclaration(node)) add(node.moduleSpecifier);
    else if (ts.isImportTypeNode(node) && ts.isLiteralTypeNode(node.argument)) add(node.argument.literal);
    else if (ts.isCallExpression(node)) {
      const callee = node.expression;
      const isDynamicImport = callee.kind === ts.SyntaxKind.ImportKeyword;
      const isMock =
        ts.isPropertyAccessExpression(callee) &&
        ts.isIdentifier(callee.expression) &&
        callee.expression.text === 'vi' &&
        ['mock', 'doMock', 'unmock', 'importActual'].includes(callee.name.text);
      if (isDynamicImport || isMock) add(node.arguments[0]);
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return found;
}

function resolveRelative(fromFile, name) {
  const base = resolve(dirname(fromFile), name);
  for (const candidate of [base, `${base}.ts`, `${base}.tsx`, join(base, 'index.ts'), join(base, 'index.tsx')]) {
    if (existsSync(candidate) && statSync(candidate).isFile()) return candidate;
  }
  return null;
}

const toSrc = (path) => relative(srcRoot, path).split('\\').join('/');
const problems = [];
for (const file of sourceFiles(srcRoot)) {
  for (const { name, line } of moduleNames(file)) {
    if (!name.startsWith('.')) continue;
    const target = resolveRelative(file, name);
    if (target === null) {
      if (!/\.(css|svg|png|json)$/.test(name)) problems.push(`${toSrc(file)}:${line}: '${name}' resolves to no file`);
      continue;
    }
    if (!target.startsWith(srcRoot)) continue;
    const reason = importViolation(toSrc(file), toSrc(target));
    if (reason !== null) problems.push(`${toSrc(file)}:${line}: '${name}': ${reason}`);
  }
}

if (problems.length > 0) {
  process.stderr.write(`${problems.join('\n')}\n${problems.length} import rule violation(s)\n`);
  process.exit(1);
}
process.stdout.write('imports: all rules hold\n');
