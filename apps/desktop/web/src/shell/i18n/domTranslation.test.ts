import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import i18next from 'i18next';
import { startDomTranslation } from './domTranslation';

let stop: () => void = () => undefined;

function mount(html: string): HTMLElement {
  document.body.innerHTML = `<div id="root">${html}</div>`;
  const root = document.getElementById('root');
  if (root === null) throw new Error('no root');
  return root;
}

/** Runs the translator as the component does: a full pass, then observation until the switch. */
async function switchTo(language: 'en' | 'zh-CN'): Promise<void> {
  stop();
  await i18next.changeLanguage(language);
  stop = startDomTranslation(document);
}

async function settle(): Promise<void> {
  await new Promise((resolve) => setTimeout(resolve, 0));
}

beforeEach(() => {
  stop = () => undefined;
});

afterEach(() => {
  stop();
  document.body.innerHTML = '';
});

describe('DOM translator', () => {
  it('keeps the white space around a text and restores the source exactly', async () => {
    const root = mount('<span id="a">  设置 </span><span id="b"> 正在检查工作区状态……</span>');
    await switchTo('en');
    expect(root.querySelector('#a')?.textContent).toBe('  Settings ');
    expect(root.querySelector('#b')?.textContent).toBe(' Checking workspace status…');
    await switchTo('zh-CN');
    expect(root.querySelector('#a')?.textContent).toBe('  设置 ');
    expect(root.querySelector('#b')?.textContent).toBe(' 正在检查工作区状态……');
  });

  it('translates neighbouring text nodes one by one', async () => {
    const root = mount('<p><span>待写入：</span><span>3</span></p>');
    await switchTo('en');
    expect(root.textContent).toBe('Pending writes:3');
  });

  it('translates the four attributes without trimming, and no others', async () => {
    const root = mount('<input placeholder="搜索" title="设置" aria-label="关闭" data-x="关闭"><img alt="羽笺">');
    await switchTo('en');
    const input = root.querySelector('input');
    expect(input?.getAttribute('placeholder')).toBe('Search');
    expect(input?.getAttribute('title')).toBe('Settings');
    expect(input?.getAttribute('aria-label')).toBe('Close');
    expect(input?.getAttribute('data-x')).toBe('关闭');
    expect(root.querySelector('img')?.getAttribute('alt')).toBe('Quillory');
    await switchTo('zh-CN');
    expect(input?.getAttribute('placeholder')).toBe('搜索');
  });

  it('never rewrites what form controls hold', async () => {
    const root = mount(
      '<select><option>朋友</option></select><textarea>朋友</textarea><div contenteditable="true">朋友</div><input value="朋友"><span>朋友</span>',
    );
    await switchTo('en');
    expect(root.querySelector('option')?.textContent).toBe('朋友');
    expect(root.querySelector('textarea')?.value).toBe('朋友');
    expect(root.querySelector('[contenteditable]')?.textContent).toBe('朋友');
    expect(root.querySelector('input')?.value).toBe('朋友');
    // user data that equals a key is translated like any other text
    expect(root.querySelector('span')?.textContent).toBe('Friends');
  });

  it('follows added nodes, changed texts and changed attributes', async () => {
    const root = mount('<div id="box"></div>');
    await switchTo('en');
    const box = root.querySelector('#box');
    const added = document.createElement('span');
    added.textContent = '设置';
    added.setAttribute('title', '关闭');
    box?.appendChild(added);
    await settle();
    expect(added.textContent).toBe('Settings');
    expect(added.getAttribute('title')).toBe('Close');

    // the page puts new Chinese text into a translated node
    const text = added.firstChild as Text;
    text.nodeValue = '关闭';
    await settle();
    expect(text.nodeValue).toBe('Close');
    added.setAttribute('title', '设置');
    await settle();
    expect(added.getAttribute('title')).toBe('Settings');

    // back to Chinese: the latest source comes back
    await switchTo('zh-CN');
    expect(text.nodeValue).toBe('关闭');
    expect(added.getAttribute('title')).toBe('设置');
  });

  it('leaves texts that are neither keys nor rule matches alone', async () => {
    const root = mount('<span>未收录的中文</span><span>Hello</span>');
    await switchTo('en');
    expect(root.textContent).toBe('未收录的中文Hello');
  });

  it('puts a counted noun in the singular after the count 1, and back when the count changes', async () => {
    const root = mount('<p id="a"></p><p id="b"></p>');
    const a = root.querySelector('#a') as HTMLElement;
    const b = root.querySelector('#b') as HTMLElement;
    // the count and its noun as a screen renders them: neighbouring text nodes
    a.append('1', ' 条待处理提醒');
    // a noun the screen translated itself, after a blank
    b.append('1', ' ', 'relationships');
    await switchTo('en');
    expect(a.textContent).toBe('1 pending reminder');
    expect(b.textContent).toBe('1 relationship');
    (a.firstChild as Text).nodeValue = '2';
    (b.firstChild as Text).nodeValue = '12';
    await settle();
    expect(a.textContent).toBe('2 pending reminders');
    expect(b.textContent).toBe('12 relationships');
    (a.firstChild as Text).nodeValue = '1';
    await settle();
    expect(a.textContent).toBe('1 pending reminder');
    await switchTo('zh-CN');
    expect(a.textContent).toBe('1 条待处理提醒');
  });

  it('never rewrites record text, also when it is added later', async () => {
    const root = mount('<span id="tag"><bdi translate="no">家人</bdi></span><bdi translate="no" id="later"></bdi>');
    await switchTo('en');
    expect(root.querySelector('#tag')?.textContent).toBe('家人');
    const later = root.querySelector('#later') as HTMLElement;
    const inner = document.createElement('span');
    inner.textContent = '朋友';
    later.appendChild(inner);
    later.appendChild(document.createTextNode('客户'));
    await settle();
    expect(later.textContent).toBe('朋友客户');
  });

  it('looks up where an added subtree sits once, not once per text in it', async () => {
    const root = mount('<ul id="list"></ul>');
    await switchTo('en');
    const list = root.querySelector('#list') as HTMLElement;
    const rows = document.createElement('div');
    for (let i = 0; i < 500; i += 1) {
      const row = document.createElement('li');
      row.append(`${i}`, ' 次');
      rows.appendChild(row);
    }
    const closest = vi.spyOn(Element.prototype, 'closest');
    try {
      list.appendChild(rows);
      await settle();
      expect(closest.mock.calls.length).toBeLessThanOrEqual(4);
    } finally {
      closest.mockRestore();
    }
    expect(list.querySelectorAll('li')[1]?.textContent).toBe('1 time');
    expect(list.querySelectorAll('li')[2]?.textContent).toBe('2 times');
  });

  it('keeps a long run of blanks around a text as it is', async () => {
    const text = `a${' '.repeat(20_000)}设置`;
    const root = mount(`<span id="s"></span>`);
    (root.querySelector('#s') as HTMLElement).textContent = `${text}${' '.repeat(20_000)}`;
    await switchTo('en');
    expect(root.querySelector('#s')?.textContent).toBe(`${text}${' '.repeat(20_000)}`);
  });

  it('does nothing without an element "root"', async () => {
    document.body.innerHTML = '<span>设置</span>';
    await switchTo('en');
    expect(document.body.textContent).toBe('设置');
  });
});
