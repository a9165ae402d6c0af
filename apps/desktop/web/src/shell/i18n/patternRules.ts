import { lookupEnglish } from './englishDictionary';

// Texts that carry a number or a name. N is one or more ASCII digits; X one or more characters
// up to a line break, as many as it can take; X* the same, possibly empty. The first rule whose
// pattern matches the whole text wins, so the order below is part of the meaning.
//
// A rule is a row of pieces (literal texts and the three kinds of variable part), matched by
// hand instead of by a regular expression: the pieces before the one X are matched from the
// start, those after it from the end, and X is what lies between. Every rule therefore costs
// time in proportion to the text's length, however long the text (a backtracking engine takes
// time in the square of it for a pattern that opens with a greedy X).

/** The variable parts, written into a rule's text as markers that no literal holds. */
const N = '\uE000N\uE000';
const X = '\uE000X\uE000';
const XS = '\uE000S\uE000';

export type RulePiece = { kind: 'literal'; text: string } | { kind: 'N' } | { kind: 'X' } | { kind: 'XS' };

/** The dictionary's English for a capture, or the capture itself. */
function d(text: string): string {
  return lookupEnglish(text) ?? text;
}

/** `d` with its first character upper-cased. */
function c(text: string): string {
  const english = d(text);
  return english.charAt(0).toUpperCase() + english.slice(1);
}

/** The singular English form for a count of one, the plural one for any other count. */
function p(count: string | undefined, one: string, many: string): string {
  return count === '1' ? one : many;
}

export interface PatternRule {
  pieces: readonly RulePiece[];
  english: (captures: string[]) => string;
}

function piecesOf(source: string): RulePiece[] {
  const pieces: RulePiece[] = [];
  for (const part of source.split('\uE000')) {
    if (part === '') continue;
    if (part === 'N') pieces.push({ kind: 'N' });
    else if (part === 'X') pieces.push({ kind: 'X' });
    else if (part === 'S') pieces.push({ kind: 'XS' });
    else pieces.push({ kind: 'literal', text: part });
  }
  return pieces;
}

function rule(source: string, english: (captures: string[]) => string): PatternRule {
  return { pieces: piecesOf(source), english };
}

/** A literal piece of a rule (kept as a call so that the table reads as before). */
function lit(text: string): string {
  return text;
}

export const PATTERN_RULES: readonly PatternRule[] = [
  rule(`${N}${lit(' 位好友需要联系')}`, ([n]) => `${n} ${p(n, 'person needs', 'people need')} attention`),
  rule(`${N}${lit(' 条提醒已过期')}`, ([n]) => `${n} ${p(n, 'reminder is', 'reminders are')} overdue`),
  rule(`${lit('今日 ')}${N}${lit(' 条待办')}`, ([n]) => `${n} ${p(n, 'task', 'tasks')} today`),
  rule(`${lit('连续 ')}${N}${lit(' 天，继续加油')}`, ([n]) => `${n}-day streak — keep going`),
  rule(`${lit('连续 ')}${N}${lit(' 天！')}`, ([n]) => `${n}-day streak!`),
  rule(`${lit('打开')}${X}${lit('的人物档案')}`, ([x]) => `Open ${x}'s profile`),
  rule(`${lit('记录与')}${X}${lit('的联系')}`, ([x]) => `Log an interaction with ${x}`),
  rule(`${lit('选择')}${X}`, ([x]) => `Select ${x}`),
  rule(`${N}${lit(' 天未联系')}`, ([n]) => `Not contacted for ${n} ${p(n, 'day', 'days')}`),
  rule(`${N}${lit('天未联系')}`, ([n]) => `Not contacted for ${n} ${p(n, 'day', 'days')}`),
  rule(`${lit('最近 ')}${X}`, ([x]) => `Recent ${x}`),
  rule(`${lit('提醒 ')}${X}`, ([x]) => `Reminder ${x}`),
  rule(`${lit('通过')}${X}${lit('联系')}`, ([x = '']) => `Contact via ${d(x)}`),
  rule(`${lit('复制')}${X}${lit('账号')}`, ([x = '']) => `Copy ${d(x)} account`),
  rule(`${lit('查看')}${X}${lit('的关系')}`, ([x]) => `View ${x}'s relationships`),
  rule(`${lit('查看')}${X}${lit('的联系')}`, ([x]) => `View ${x}'s interactions`),
  rule(`${X}${lit('账号已复制')}`, ([x = '']) => `${d(x)} account copied`),
  rule(`${X}${lit('无法打开，已复制')}`, ([x = '']) => `Could not open ${d(x)}; account copied`),
  rule(`${lit('展开全部 (')}${N}${lit(')')}`, ([n]) => `Show all (${n})`),
  rule(`${X}${lit(' · ')}${N}${lit(' 次')}`, ([x, n]) => `${x} · ${n} ${p(n, 'interaction', 'interactions')}`),
  rule(`${X}${lit('：')}${N}${lit(' 次联系')}`, ([x, n]) => `${x}: ${n} ${p(n, 'interaction', 'interactions')}`),
  rule(`${X}${lit('，')}${N}${lit(' 次联系')}`, ([x, n]) => `${x}, ${n} ${p(n, 'interaction', 'interactions')}`),
  rule(`${X}${lit('：记录联系')}`, ([x]) => `${x}: log interaction`),
  rule(`${X}${lit('，记录联系')}`, ([x]) => `${x}, log interaction`),
  rule(`${N}${lit(' 次联系')}`, ([n]) => `${n} ${p(n, 'interaction', 'interactions')}`),
  rule(`${N}${lit(' 次')}`, ([n]) => `${n} ${p(n, 'interaction', 'interactions')}`),
  rule(`${lit('查看较近')}${N}${lit('个月')}`, ([n]) => `View the latest ${n} ${p(n, 'month', 'months')}`),
  rule(`${lit('查看更早')}${N}${lit('个月')}`, ([n]) => `View the previous ${n} ${p(n, 'month', 'months')}`),
  rule(`${lit('近 ')}${N}${lit(' 个月')}`, ([n]) => `Latest ${n} ${p(n, 'month', 'months')}`),
  rule(`${lit('前 ')}${N}${lit(' 个月')}`, ([n]) => `Previous ${n} ${p(n, 'month', 'months')}`),
  rule(`${lit('今天是')}${X}`, ([x = '']) => `${c(x)} is today`),
  rule(`${X}${lit('还有')}${N}${lit('天')}`, ([x = '', n]) => `${c(x)} in ${n} ${p(n, 'day', 'days')}`),
  rule(`${lit('编辑 · ')}${X}`, ([x]) => `Edit · ${x}`),
  rule(`${X}${lit('的公开名片二维码')}`, ([x]) => `${x}'s public-card QR code`),
  rule(`${X}${lit('的公开名片')}`, ([x]) => `${x}'s public card`),
  rule(`${lit('发现可能重复的人物：')}${X}`, ([x]) => `Possible duplicate found: ${x}`),
  rule(`${lit('已记录联系，但未能创建提醒：')}${X}`, ([x]) => `Interaction recorded, but the reminder could not be created: ${d(x ?? '')}`),
  rule(`${lit('确认删除提醒「')}${X}${lit('」？')}`, ([x]) => `Delete reminder “${x}”?`),
  rule(`${lit('确认删除选中的 ')}${N}${lit(' 位人物？此操作无法撤销。')}`, ([n]) => `Delete the ${n} selected ${p(n, 'person', 'people')}? This action cannot be undone.`),
  rule(`${lit('确认删除项目「')}${X}${lit('」？沟通记录会保留，提醒将解除项目关联。')}`, ([x]) => `Delete project “${x}”? Interactions will be kept and reminders will be unlinked.`),
  rule(`${lit('确认删除项目「')}${X}${lit('」？沟通记录和提醒都不会改动，它们仍指向这个已删除的项目。')}`, ([x]) => `Delete project “${x}”? Its interactions and reminders stay as they are and still point to the deleted project.`),
  rule(`${lit('未知错误类型：')}${X}`, ([x]) => `Unknown error type: ${x}`),
  rule(`${lit('未知错误：')}${X}`, ([x]) => `Unknown error: ${x}`),
  rule(`${lit('未映射的 Desktop 命令：')}${X}`, ([x]) => `Unmapped desktop command: ${x}`),
  rule(`${X}${lit(' · ')}${X}`, ([x1 = '', x2 = '']) => `${c(x1)} · ${c(x2)}`),
  rule(`${lit('上次联系 ')}${X}`, ([x]) => `Last contacted ${x}`),
  rule(`${N}${lit(' 天后')}`, ([n]) => `In ${n} ${p(n, 'day', 'days')}`),
  rule(`${lit('联系：')}${XS}`, ([x]) => `Contact: ${x}`),
  rule(`${lit('提醒：')}${XS}`, ([x]) => `Reminder: ${x}`),
  rule(`${lit('跟进：')}${XS}`, ([x]) => `Follow up: ${x}`),
  rule(`${lit('已延期到')}${X}`, ([x]) => `Postponed until ${x}`),
  rule(`${lit('已反写：')}${X}`, ([x]) => `Applied: ${x}`),
  rule(`${lit('卡通头像 ')}${N}`, ([n]) => `Built-in avatar ${n}`),
  rule(`${lit('已读取 ')}${N}${lit(' 位通讯录联系人，请审核后导入。')}`, ([n]) => `${n} ${p(n, 'contact', 'contacts')} loaded. Review ${p(n, 'it', 'them')} before importing.`),
  rule(
    `${lit('导入完成：新增 ')}${N}${lit('，更新 ')}${N}${lit('，跳过 ')}${N}${lit('。')}`,
    ([a, b, c3]) => `Import complete: ${a} created, ${b} updated, ${c3} skipped.`,
  ),
  rule(`${lit('批量修改完成：更新 ')}${N}${lit(' 位，跳过 ')}${N}${lit(' 位。')}`, ([a, b]) => `Batch edit complete: ${a} updated, ${b} skipped.`),
  rule(`${lit('已选择 ')}${N}${lit(' 位')}`, ([n]) => `${n} selected`),
  rule(`${lit('当前共 ')}${N}${lit(' 位人物')}`, ([n]) => `${n} ${p(n, 'person', 'people')} in total`),
  rule(`${lit('显示 ')}${N}-${N}${lit('，共 ')}${N}${lit(' 人')}`, ([a, b, n]) => `Showing ${a}–${b} of ${n}`),
  rule(`${lit('重要度 ≥ ')}${N}`, ([n]) => `Importance ≥ ${n}`),
  rule(`${lit('重要度 ')}${N}`, ([n]) => `Importance ${n}`),
  rule(`${lit('亲密度 ')}${N}`, ([n]) => `Closeness ${n}`),
  rule(`${lit('信任度 ')}${N}`, ([n]) => `Trust ${n}`),
  rule(`${lit('第 ')}${N}${lit(' 个社交平台')}`, ([n]) => `Social platform ${n}`),
  rule(`${lit('第 ')}${N}${lit(' 个平台名称')}`, ([n]) => `Platform name ${n}`),
  rule(`${lit('确定删除人物“')}${X}${lit('”吗？')}`, ([x]) => `Delete person “${x}”?`),
  rule(
    `${X}${lit('完成：处理 ')}${N}${lit(' 位，跳过 ')}${N}${lit(' 位。新建关系 ')}${N}${lit(' 条。')}`,
    ([x = '', a, b, r]) => `${c(x)} complete: ${a} processed, ${b} skipped. ${r} ${p(r, 'relationship', 'relationships')} created.`,
  ),
  rule(`${X}${lit('完成：处理 ')}${N}${lit(' 位，跳过 ')}${N}${lit(' 位。')}`, ([x = '', a, b]) => `${c(x)} complete: ${a} processed, ${b} skipped.`),
  rule(`${X}${lit('完成：新建关系 ')}${N}${lit(' 条。')}`, ([x = '', r]) => `${c(x)} complete: ${r} ${p(r, 'relationship', 'relationships')} created.`),
  rule(`${N}${lit(' 条关系未能建立：')}${X}`, ([n, x]) => `${n} ${p(n, 'relationship', 'relationships')} could not be created: ${x}`),
  rule(`${lit('删除')}${X}${lit('账号')}`, ([x = '']) => `Delete ${d(x)} account`),
  rule(`${lit('已选择 ')}${N}${lit(' 位人物')}`, ([n]) => `${n} ${p(n, 'person', 'people')} selected`),
  rule(`${lit('等 ')}${N}${lit(' 条提示。')}`, ([n]) => `and ${n} more ${p(n, 'warning', 'warnings')}.`),
  rule(`${lit('移除')}${X}`, ([x]) => `Remove ${x}`),
  rule(`${X}${lit(' 头像')}`, ([x]) => `${x} avatar`),
  rule(`${lit('从 ')}${X}${lit(' 建立关系')}`, ([x]) => `Create a relationship from ${x}`),
  rule(`${lit('项目角色：')}${X}`, ([x]) => `Project role: ${x}`),
  rule(`${lit('删除联系记录「')}${X}${lit('」？')}`, ([x]) => `Delete interaction “${x}”?`),
  rule(`${lit('删除档案「')}${X}${lit('」？本地复制文件也会删除。')}`, ([x]) => `Delete archive “${x}”? Its local file will also be deleted.`),
  rule(`${lit('无法读取所选文件「')}${X}${lit('」，它可能已被移动或删除。')}`, ([x]) => `Could not read the chosen file “${x}”; it may have been moved or deleted.`),
  rule(`${lit('删除关系类型「')}${X}${lit('」？已使用这个名称的历史关系不会被删除。')}`, ([x]) => `Delete relationship type “${x}”? Existing relationships will be kept.`),
  rule(`${lit('确认删除「')}${X}${lit('」？人物、项目和图谱上的标签关联会一起解除。')}`, ([x]) => `Delete tag “${x}”? Its links to people, projects, and the graph will be removed.`),
  rule(`${lit('数据仓库已创建：')}${X}`, ([x]) => `Data vault created: ${x}`),
  rule(`${lit('丢弃「')}${X}${lit('」的这项写入？它不会再写入仓库，也无法恢复。')}`, ([x]) => `Discard this write of “${x}”? It will never reach the vault and cannot be brought back.`),
  rule(
    `${lit('丢弃「')}${X}${lit('」的这项写入？它不会再写入仓库，也无法恢复。在修好此记录的文件之前，此记录不会显示。')}`,
    ([x]) => `Discard this write of “${x}”? It will never reach the vault and cannot be brought back. The record will not show until its file is mended.`,
  ),
  rule(`${lit('有 ')}${N}${lit(' 项写入被搁置，需要在设置中处理。')}`, ([n]) => `${n} ${p(n, 'write is', 'writes are')} held and ${p(n, 'needs', 'need')} settling in Settings.`),
  rule(`${X}${lit('账号')}`, ([x = '']) => `${d(x)} account`),
];

/** Line terminators: no piece of any rule matches one. */
const LINE_BREAK = /[\n\r\u2028\u2029]/u;

function isDigit(code: number): boolean {
  return code >= 48 && code <= 57;
}

/**
 * Matches `pieces` (literals and N only) forwards from `from`; the position after them, or -1.
 * An N takes every digit it meets: the piece after an N never begins with a digit.
 */
function matchForwards(text: string, pieces: readonly RulePiece[], from: number, captures: string[]): number {
  let at = from;
  for (const piece of pieces) {
    if (piece.kind === 'literal') {
      if (!text.startsWith(piece.text, at)) return -1;
      at += piece.text.length;
    } else {
      let end = at;
      while (end < text.length && isDigit(text.charCodeAt(end))) end += 1;
      if (end === at) return -1;
      captures.push(text.slice(at, end));
      at = end;
    }
  }
  return at;
}

/**
 * Matches `pieces` (literals and N only) backwards so that they end at `to`; the position where
 * they begin, or -1. An N takes every digit it meets: the piece before an N never ends with one.
 */
function matchBackwards(text: string, pieces: readonly RulePiece[], to: number, captures: string[]): number {
  let at = to;
  const found: string[] = [];
  for (let index = pieces.length - 1; index >= 0; index -= 1) {
    const piece = pieces[index] as RulePiece;
    if (piece.kind === 'literal') {
      const start = at - piece.text.length;
      if (start < 0 || !text.startsWith(piece.text, start)) return -1;
      at = start;
    } else {
      let start = at;
      while (start > 0 && isDigit(text.charCodeAt(start - 1))) start -= 1;
      if (start === at) return -1;
      found.unshift(text.slice(start, at));
      at = start;
    }
  }
  captures.push(...found);
  return at;
}

/** The captures of a rule that matches the whole text, or null. */
export function matchRule(pieces: readonly RulePiece[], text: string): string[] | null {
  if (LINE_BREAK.test(text)) return null;
  const variable = pieces.findIndex((piece) => piece.kind === 'X' || piece.kind === 'XS');
  const captures: string[] = [];
  if (variable < 0) return matchForwards(text, pieces, 0, captures) === text.length ? captures : null;
  const last = pieces.length - 1;
  const second = pieces.findIndex((piece, index) => index > variable && (piece.kind === 'X' || piece.kind === 'XS'));
  if (second >= 0) {
    // X, a literal, X: the first X takes as much as it can, the second keeps at least one.
    const middle = pieces[1];
    if (variable !== 0 || second !== 2 || last !== 2 || middle?.kind !== 'literal') return null;
    let at = text.lastIndexOf(middle.text);
    while (at >= 0 && at + middle.text.length >= text.length) at = at > 0 ? text.lastIndexOf(middle.text, at - 1) : -1;
    if (at <= 0) return null;
    return [text.slice(0, at), text.slice(at + middle.text.length)];
  }
  const head = matchForwards(text, pieces.slice(0, variable), 0, captures);
  if (head < 0) return null;
  const tailCaptures: string[] = [];
  const tail = matchBackwards(text, pieces.slice(variable + 1), text.length, tailCaptures);
  if (tail < head) return null;
  if (tail === head && pieces[variable]?.kind === 'X') return null;
  return [...captures, text.slice(head, tail), ...tailCaptures];
}

/** The English of the first rule that matches the whole text, or undefined. */
export function translateByPattern(text: string): string | undefined {
  for (const { pieces, english } of PATTERN_RULES) {
    const captures = matchRule(pieces, text);
    if (captures !== null) return english(captures);
  }
  return undefined;
}
