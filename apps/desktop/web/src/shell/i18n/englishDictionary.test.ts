import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import ts from 'typescript';
import { beforeEach, describe, expect, it } from 'vitest';
import i18next from 'i18next';
import {
  ARCHIVE_DESKTOP_UNAVAILABLE,
  DESKTOP_UNAVAILABLE_MARKED,
  DESKTOP_UNAVAILABLE_SENTENCE,
  LOCAL_SERVICE_HINT,
} from '../bridge/guard';
import { englishDictionary } from './englishDictionary';
import { listedEnglishEntries, ownEnglishEntries } from './englishEntries';
import { translateText } from './language';

describe('englishDictionary', () => {
  it("holds the 1,070 listed entries and the page's own, with distinct keys, none of them with surrounding blanks", () => {
    expect(listedEnglishEntries).toHaveLength(1066);
    expect(englishDictionary.size).toBe(1070 + ownEnglishEntries.length);
    for (const key of englishDictionary.keys()) expect(key).toBe(key.trim());
  });

  it('has an entry for each text the page raises outside the desktop shell, and for the service hint', () => {
    const raised = [DESKTOP_UNAVAILABLE_SENTENCE, DESKTOP_UNAVAILABLE_MARKED, ARCHIVE_DESKTOP_UNAVAILABLE, LOCAL_SERVICE_HINT];
    for (const text of raised) {
      expect(englishDictionary.get(text)).toMatch(/^[\x20-\x7e]+$/);
      expect(listedEnglishEntries.some(([key]) => key === text)).toBe(false);
    }
    expect(englishDictionary.get(DESKTOP_UNAVAILABLE_MARKED)).toBe(
      `DESKTOP_RUNTIME_UNAVAILABLE: ${englishDictionary.get(DESKTOP_UNAVAILABLE_SENTENCE)}`,
    );
  });

  it.each([
    ['羽笺', 'Quillory'],
    ['语言 / Language', 'Language'],
    ['简体中文', 'Simplified Chinese'],
    ['今日', 'Today'],
    ['相识', 'People'],
    ['脉络', 'Connections'],
    ['往来', 'Interactions'],
    ['我', 'Me'],
    ['备忘', 'Reminders'],
    ['要事', 'Projects'],
    ['资料', 'Archives'],
    ['人际洞察', 'Insights'],
    ['人际网络报告', 'Network Report'],
    ['一', 'M'],
    ['二', 'T'],
    ['三', 'W'],
    ['四', 'T'],
    ['五', 'F'],
    ['六', 'S'],
    ['日', 'S'],
    ['维系', 'Streak'],
    ['天', 'd'],
    ['最长', 'Best'],
    ['少', 'Less'],
    ['多', 'More'],
    ['，更新', ', update'],
    ['，跳过', ', skip'],
    ['，共', ', a total of'],
    ['天后', ' days later'],
    ['位', 'people'],
    ['条关系', 'relationships'],
    ['次', 'times'],
    ['次互动', 'interactions'],
    ['天有记录', 'active days'],
    ['条联结', 'ties'],
    ['待写入：', 'Pending writes:'],
    ['最近同步：', 'Last synced:'],
    ['未解锁 (', 'Locked ('],
    ['发现新版本 {{version}}', 'Version {{version}} is available'],
    ['已下载 {{downloaded}}', '{{downloaded}} downloaded'],
    ['{{downloaded}} / {{total}}（{{percentage}}%）', '{{downloaded}} / {{total}} ({{percentage}}%)'],
    ['🔗 连接最多的人', 'Most connected people'],
    ['📞 近期互动最多', 'Most recent interactions'],
    ['⏸ 暂停', '⏸ Pause'],
    ['▶ 播放', '▶ Play'],
    ['↑ 上升', '↑ Rising'],
    ['→ 稳定', '→ Stable'],
    ['↓ 下降', '↓ Falling'],
    ['数据仓库', 'Data vault'],
    ['切换仓库', 'Switch vault'],
    ['重新扫描仓库', 'Rescan Vault'],
    ['初次联系', 'First interaction'],
    ['社交达人', 'Social connector'],
    ['持续三天', 'Three-day streak'],
    ['一周连击', 'One-week streak'],
    ['月度坚持', 'One-month streak'],
    ['深度交流', 'Deep conversations'],
    ['五十人脉', '50 connections'],
    ['世纪人脉', '100 connections'],
    ['有些朋友已经很久没有联系了，去打个招呼吧。', 'Some people have not been contacted for a while. Reach out and say hello.'],
    ['正在检查工作区状态……', 'Checking workspace status…'],
    ['当前版本', 'Current version'],
    ['更新安装失败，请重试或前往官网手动下载安装。', 'The update could not be installed. Try again or download it manually from the official website.'],
  ])('%s reads %j', (key, english) => {
    expect(englishDictionary.get(key)).toBe(english);
  });

  it('has no entry for "English" and none for a key with an added blank', () => {
    expect(englishDictionary.has('English')).toBe(false);
    expect(englishDictionary.has(' 设置')).toBe(false);
    expect(englishDictionary.has('设置 ')).toBe(false);
  });

  it('is the committed output of the dictionary build, not a stale or hand-edited copy', () => {
    const script = join(__dirname, '..', '..', '..', 'scripts', 'build-dictionary.mjs');
    const built = execFileSync(process.execPath, [script, '--stdout'], { encoding: 'utf8' });
    const committed = readFileSync(join(__dirname, 'englishEntries.ts'), 'utf8');
    expect(committed === built, 'src/shell/i18n/englishEntries.ts is stale: run `npm run dictionary`').toBe(true);
  }, 60_000);

  it('keeps every placeholder of a key in its value', () => {
    const names = (text: string): string => [...text.matchAll(/\{\{(\w+)\}\}/g)].map((match) => match[1]).sort().join();
    for (const [key, value] of englishDictionary) expect(names(value), key).toBe(names(key));
  });
});

// ---------- every Chinese text of the page has its English ----------

const SOURCE_ROOT = join(__dirname, '..', '..');
const HAN = /\p{Script=Han}/u;
/** Files that hold Chinese as data rather than as texts the page shows. */
const NOT_PAGE_TEXT = new Set(['shell/i18n/englishEntries.ts', 'shell/i18n/patternRules.ts', 'shell/i18n/nativeTexts.ts']);

function sourceFiles(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return name === 'test' ? [] : sourceFiles(path);
    if (!/\.tsx?$/.test(name) || /\.test\.tsx?$/.test(name)) return [];
    return NOT_PAGE_TEXT.has(relative(SOURCE_ROOT, path).replaceAll('\\', '/')) ? [] : [path];
  });
}

interface Literal {
  file: string;
  text: string;
  /** Texts with holes: what they may read once filled. */
  samples: string[];
}

function chineseLiterals(file: string): Literal[] {
  const source = ts.createSourceFile(file, readFileSync(file, 'utf8'), ts.ScriptTarget.Latest, true, ts.ScriptKind.TSX);
  const found: Literal[] = [];
  const visit = (node: ts.Node): void => {
    if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node) || ts.isJsxText(node)) {
      const text = ts.isJsxText(node) ? node.text.replace(/\s+/g, ' ').trim() : node.text.trim();
      if (HAN.test(text) && !ts.isImportDeclaration(node.parent)) found.push({ file, text, samples: [text] });
    } else if (ts.isTemplateExpression(node)) {
      const parts = [node.head.text, ...node.templateSpans.map((span) => span.literal.text)];
      if (parts.some((part) => HAN.test(part))) {
        const fill = (hole: string): string => parts.join(hole).trim();
        found.push({ file, text: parts.join('${…}'), samples: [fill('x'), fill('1')] });
      }
      return;
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return found;
}

describe('Chinese texts of the page', () => {
  beforeEach(async () => {
    await i18next.changeLanguage('en');
  });

  const literals = sourceFiles(SOURCE_ROOT).flatMap(chineseLiterals);

  it('are found', () => {
    expect(literals.length).toBeGreaterThan(100);
  });

  it('are every one a dictionary key, or read in English once filled in', () => {
    const missing = literals
      .filter(({ text, samples }) => {
        if (englishDictionary.has(text)) return false;
        return !samples.some((sample) => englishDictionary.has(sample) || translateText(sample) !== sample);
      })
      .map(({ file, text }) => `${relative(SOURCE_ROOT, file)}: ${text}`);
    expect(missing).toEqual([]);
  });
});
