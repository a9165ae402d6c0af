import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import i18next from 'i18next';
import { translateText } from './language';
import { translateByPattern } from './patternRules';

describe('translateText in English mode', () => {
  beforeEach(async () => {
    await i18next.changeLanguage('en');
  });
  afterEach(async () => {
    await i18next.changeLanguage('zh-CN');
  });

  it.each([
    // the dictionary comes before every rule
    ['选择关联人物', 'Choose linked people'],
    ['通过电话联系', 'Contact by phone'],
    ['设置', 'Settings'],
    // rule 7 takes any other text that begins with 选择, leaving the rest as it is
    ['选择某人', 'Select 某人'],
    // rule 16 wins over rule 38 for a count after " · "
    ['张三 · 5 次', '张三 · 5 interactions'],
    ['3 次', '3 interactions'],
    // rule 38: both halves through the dictionary, capitalised, split at the last " · "
    ['朋友 · 同事', 'Friends · Colleague'],
    ['a · b · 朋友', 'A · b · Friends'],
    // captures translated through the dictionary
    ['通过微信联系', 'Contact via WeChat'],
    ['今天是生日', 'Birthday is today'],
    ['生日还有3天', 'Birthday in 3 days'],
    ['微信账号已复制', 'WeChat account copied'],
    // rules 8 and 9 take the count with and without a blank
    ['12 天未联系', 'Not contacted for 12 days'],
    ['12天未联系', 'Not contacted for 12 days'],
    // rule 40 versus the " days later" fragment
    ['3 天后', 'In 3 days'],
    ['天后', ' days later'],
    // empty captures are allowed only where the rule says so
    ['联系：', 'Contact:'],
    ['提醒：', 'Reminder:'],
    ['跟进：', 'Follow up:'],
    ['提醒：明天', 'Reminder: 明天'],
    ['导入完成：新增 1，更新 2，跳过 3。', 'Import complete: 1 created, 2 updated, 3 skipped.'],
    ['批量修改完成：更新 4 位，跳过 0 位。', 'Batch edit complete: 4 updated, 0 skipped.'],
    ['确认删除选中的 2 位人物？此操作无法撤销。', 'Delete the 2 selected people? This action cannot be undone.'],
    ['确认删除「朋友」？人物、项目和图谱上的标签关联会一起解除。', 'Delete tag “朋友”? Its links to people, projects, and the graph will be removed.'],
    ['未知错误类型：{"code":"internal"}', 'Unknown error type: {"code":"internal"}'],
    ['未映射的 Desktop 命令：DELETE /api/persons', 'Unmapped desktop command: DELETE /api/persons'],
    ['数据仓库已创建：/home/me/羽笺', 'Data vault created: /home/me/羽笺'],
    ['卡通头像 7', 'Built-in avatar 7'],
    ['连续 5 天！', '5-day streak!'],
    ['连续 5 天，继续加油', '5-day streak — keep going'],
    // English plurals follow the count
    ['1 位好友需要联系', '1 person needs attention'],
    ['2 位好友需要联系', '2 people need attention'],
    ['1 条提醒已过期', '1 reminder is overdue'],
    ['1 天未联系', 'Not contacted for 1 day'],
    ['张三 · 1 次', '张三 · 1 interaction'],
    ['1 次', '1 interaction'],
    ['11 次', '11 interactions'],
    ['1 天后', 'In 1 day'],
    ['生日还有1天', 'Birthday in 1 day'],
    ['近 1 个月', 'Latest 1 month'],
    ['1 条关系未能建立：x', '1 relationship could not be created: x'],
    ['已选择 1 位人物', '1 person selected'],
    ['等 1 条提示。', 'and 1 more warning.'],
    ['确认删除选中的 1 位人物？此操作无法撤销。', 'Delete the 1 selected person? This action cannot be undone.'],
    // full-width digits are not N
    ['１２ 天未联系', '１２ 天未联系'],
    // X never crosses a line break
    ['最近\n联系', '最近\n联系'],
    ['最近 a\nb', '最近 a\nb'],
    // exact match only: the caller trims
    [' 设置', ' 设置'],
    ['', ''],
    ['unknown text', 'unknown text'],
  ])('%j → %j', (text, english) => {
    expect(translateText(text)).toBe(english);
  });
});

describe('translateText in Chinese mode', () => {
  it.each(['设置', '选择某人', '张三 · 5 次', 'English'])('%s stays', (text) => {
    expect(translateText(text)).toBe(text);
  });
});

describe('translateByPattern', () => {
  it('answers nothing for a text that no rule matches', () => {
    expect(translateByPattern('设置')).toBeUndefined();
  });
});
