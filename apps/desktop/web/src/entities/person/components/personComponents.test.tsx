import { useState } from 'react';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { renderWithQuery } from '../../../test/queryRender';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { ContactButtons } from './ContactButtons';
import { PersonAvatar } from './PersonAvatar';
import { PersonPicker } from './PersonPicker';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function person(id: number, name: string, title: string | null = null) {
  return { id, name, title, organization: null, organization_id: null, avatar: null, entity_id: `e${id}` };
}

describe('PersonAvatar', { timeout: 20_000 }, () => {
  it.each([
    ['preset:cartoon-7', 'img', '/avatars/avatar-07.svg'],
    ['', 'initial', '张'],
    ['https://tracker.example/pixel.png', 'initial', '张'],
  ])('%s', (avatar, kind, shown) => {
    renderWithQuery(<PersonAvatar name="张三" avatar={avatar} />);
    const element = screen.getByRole('img', { name: '张三 头像' });
    if (kind === 'img') expect(element.getAttribute('src')).toBe(shown);
    else expect(element.textContent).toBe(shown);
  });
});

describe('the initial of a name with bidirectional controls', { timeout: 20_000 }, () => {
  it.each([
    ['\u202E张三', '张'],
    ['\u2067\u202Eabc\u2069', 'A'],
    [' \u200F\u061C z', 'Z'],
    ['\u202E\u202C', ''],
  ])('of %j is %j', (name, initial) => {
    renderWithQuery(<PersonAvatar name={name} />);
    const element = screen.getByRole('img');
    if (initial === '') expect(element.querySelector('svg')).not.toBeNull();
    else expect(element.textContent).toBe(initial);
  });
});

describe('ContactButtons', { timeout: 20_000 }, () => {
  it("shows an account label's bidirectional controls as marks, in its caption and its tooltip", () => {
    renderWithQuery(<ContactButtons socialAccounts={[{ platform: 'custom', account: 'a1', label: 'Sig\u202Elan' }]} />);
    const button = screen.getByRole('button', { name: '通过Sig\u202Elan联系' });
    expect(button.textContent).toBe('Sig⟦RLO⟧lan');
    expect(button.getAttribute('title')).not.toContain('\u202E');
    expect(button.getAttribute('title')).toContain('Sig⟦RLO⟧lan');
  });

  it('shows one WeChat button when the legacy value differs only in case, and copies it', async () => {
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    renderWithQuery(<ContactButtons wechat="alice" socialAccounts={[{ platform: 'wechat', account: 'Alice' }]} />);
    const buttons = screen.getAllByRole('button', { name: '通过微信联系' });
    expect(buttons).toHaveLength(1);
    expect(buttons[0]!.getAttribute('title')).toBe('复制微信账号');
    await act(async () => {
      fireEvent.click(buttons[0]!);
    });
    expect(writeText).toHaveBeenCalledWith('Alice');
    expect(screen.getByRole('status').textContent).toBe('微信账号已复制');
    await act(async () => {
      vi.advanceTimersByTime(1_800);
    });
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('copies a phone number the opener may not take, and opens a plain one', async () => {
    const bridge = installFakeBridge();
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const { rerender } = renderWithQuery(<ContactButtons phone="123;ext=1" />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '通过电话联系' }));
    });
    expect(bridge.openUrl).not.toHaveBeenCalled();
    expect(writeText).toHaveBeenCalledWith('123;ext=1');
    expect(screen.getByRole('status').textContent).toBe('电话无法打开，已复制');
    rerender(<ContactButtons phone="+86 138 0000" />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '通过电话联系' }));
    });
    expect(bridge.openUrl).toHaveBeenCalledWith('tel:+861380000');
  });

  it('keeps a click from reaching the row around it', async () => {
    const onRow = vi.fn();
    render(
      <div onClick={onRow}>
        <ContactButtons email="a@b.c" stopPropagation />
      </div>,
    );
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '通过邮件联系' }));
    });
    expect(onRow).not.toHaveBeenCalled();
  });

  it('shows nothing without any contact', () => {
    const { container } = renderWithQuery(<ContactButtons phone=" " socialAccounts={[{ platform: 'x', account: '' }]} />);
    expect(container.innerHTML).toBe('');
  });
});

describe('PersonPicker', { timeout: 20_000 }, () => {
  it('in search-only mode sends no query for blank text and one query after the pause', async () => {
    const bridge = installFakeBridge({
      list_persons: () => ({ items: [person(1, '王五'), person(2, '赵六', '律师')], total: 2, limit: 20, offset: 0 }),
    });
    const onChange = vi.fn();
    renderWithQuery(<PersonPicker label="关联人" selectedIds={[]} onChange={onChange} multiple searchOnly excludeIds={[2]} />);
    const input = screen.getByPlaceholderText('搜索人物姓名、职位或组织');
    fireEvent.change(input, { target: { value: '   ' } });
    await act(async () => {
      vi.advanceTimersByTime(500);
    });
    expect(bridge.calls).toHaveLength(0);
    expect(screen.getByText('输入姓名、职位或组织后搜索人物。')).toBeTruthy();
    for (const text of ['王', '王 ', '王五']) {
      fireEvent.change(input, { target: { value: text } });
      await act(async () => {
        vi.advanceTimersByTime(100);
      });
    }
    await act(async () => {
      vi.advanceTimersByTime(180);
    });
    expect(bridge.calls).toEqual([{ name: 'list_persons', args: { query: { q: '王五', limit: 20 } } }]);
    expect(screen.getByText('职位未填写 · 未关联组织')).toBeTruthy();
    expect(screen.queryByText('赵六')).toBeNull();
    fireEvent.click(screen.getByText('王五'));
    expect(onChange).toHaveBeenCalledWith([1]);
  });

  it('keeps a chip for every chosen person after a new search hides them, and names one chosen before', async () => {
    const bridge = installFakeBridge({
      list_persons: (args: Record<string, unknown>) => {
        const q = (args['query'] as { q: string }).q;
        return { items: q === '王' ? [person(1, '王五')] : [person(2, '赵六')], total: 1, limit: 20, offset: 0 };
      },
      get_person: (args: Record<string, unknown>) => ({ ...person(args['id'] as number, '陈一') }),
    });
    function Host(): JSX.Element {
      const [ids, setIds] = useState<number[]>([9]);
      return <PersonPicker label="关联人" selectedIds={ids} onChange={setIds} multiple searchOnly />;
    }
    renderWithQuery(<Host />);
    const input = screen.getByPlaceholderText('搜索人物姓名、职位或组织');
    fireEvent.change(input, { target: { value: '王' } });
    await act(async () => {
      vi.advanceTimersByTime(200);
    });
    fireEvent.click(screen.getByText('王五'));
    fireEvent.change(input, { target: { value: '赵' } });
    await act(async () => {
      vi.advanceTimersByTime(200);
    });
    expect(screen.getByText('赵六')).toBeTruthy();
    expect(screen.getByLabelText('移除王五')).toBeTruthy();
    expect(screen.getByLabelText('移除陈一')).toBeTruthy();
    expect(bridge.calls.filter((call) => call.name === 'get_person').map((call) => call.args)).toEqual([{ id: 9 }]);
    fireEvent.click(screen.getByLabelText('移除王五'));
    expect(screen.queryByLabelText('移除王五')).toBeNull();
  });

  it('reports a failed load', async () => {
    installFakeBridge({
      list_persons: () => {
        throw { code: 'internal', message: '断开', retryable: false };
      },
    });
    renderWithQuery(<PersonPicker label="人物" selectedIds={[]} onChange={vi.fn()} allowQuickCreate required />);
    expect(screen.getByText('人物 *')).toBeTruthy();
    await act(async () => {
      vi.advanceTimersByTime(180);
    });
    expect(screen.getByText('人物列表加载失败。')).toBeTruthy();
  });
});
