import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { RouteKey } from '../navigation/routeKeys';
import { AppLayout } from './AppLayout';
import { ContextMenu, contextMenuPosition } from './ContextMenu';
import { SearchField } from './SearchField';

function layout(route: RouteKey): void {
  render(
    <AppLayout
      activeRoute={route}
      onNavigate={vi.fn()}
      searchQuery=""
      onSearchChange={vi.fn()}
      onOpenSettings={vi.fn()}
      onQuickRecord={vi.fn()}
    >
      <p>page</p>
    </AppLayout>,
  );
}

describe('AppLayout', () => {
  it.each([
    ['graph', false, 'h-full', 'bg-paper-100'],
    ['persons', false, 'max-w-[1320px]', 'bg-transparent'],
    ['today', true, 'w-full', 'bg-transparent'],
    ['interactions', true, 'max-w-[1320px]', 'bg-transparent'],
  ] as const)('on %s: top bar search %s, content %s, background %s', (route, search, contentClass, background) => {
    layout(route);
    // The top bar keeps its place on every page; pages with a search of their own hide its field.
    expect(screen.getByText('快速记录')).toBeTruthy();
    expect(document.querySelector('[data-global-search]') !== null).toBe(search);
    expect(screen.getByTestId('app-content').classList.contains(contentClass)).toBe(true);
    expect(screen.getByRole('main').classList.contains(background)).toBe(true);
  });

  it('insets every page alike, so that headings stand at the same place', () => {
    // the graph's canvas runs to the edges and its page insets its heading alike
    const insets = (['today', 'persons', 'interactions', 'profile', 'reminders'] as const).map((route) => {
      const view = render(
        <AppLayout activeRoute={route} onNavigate={vi.fn()} searchQuery="" onSearchChange={vi.fn()} onOpenSettings={vi.fn()} onQuickRecord={vi.fn()} />,
      );
      const classes = view.getByTestId('app-content').className.split(' ').filter((name) => /^(p[xytblr]?|m[xytblr]?)-/.test(name));
      view.unmount();
      return classes.sort().join(' ');
    });
    expect(new Set(insets).size).toBe(1);
  });

  it('shows a notice between the top bar and the page', () => {
    render(
      <AppLayout
        activeRoute="today"
        onNavigate={vi.fn()}
        searchQuery=""
        onSearchChange={vi.fn()}
        onOpenSettings={vi.fn()}
        onQuickRecord={vi.fn()}
        notice={<p>notice</p>}
      >
        <p>page</p>
      </AppLayout>,
    );
    const notice = screen.getByText('notice');
    expect(notice.compareDocumentPosition(screen.getByText('page')) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(screen.getByRole('main').contains(notice)).toBe(false);
  });

  it('collapses to icons that still navigate, and expands again', () => {
    const onNavigate = vi.fn();
    render(
      <AppLayout activeRoute="today" onNavigate={onNavigate} searchQuery="" onSearchChange={vi.fn()} onOpenSettings={vi.fn()} onQuickRecord={vi.fn()} />,
    );
    expect(screen.getByText('羽笺')).toBeTruthy();
    expect(document.querySelector('[data-route="today"]')?.classList.contains('is-selected')).toBe(true);
    fireEvent.click(screen.getByTitle('收起侧栏'));
    expect(screen.queryByText('羽笺')).toBeNull();
    expect(screen.queryByText('往来')).toBeNull();
    fireEvent.click(document.querySelector('[data-route="interactions"]') as HTMLElement);
    expect(onNavigate).toHaveBeenCalledWith('interactions');
    fireEvent.click(screen.getByTitle('展开侧栏'));
    expect(screen.getByText('往来')).toBeTruthy();
  });
});

describe('Sidebar', () => {
  it('lists the pages without a main entry in a second group that navigates, marks the active one and collapses', () => {
    const onNavigate = vi.fn();
    render(
      <AppLayout activeRoute="reminders" onNavigate={onNavigate} searchQuery="" onSearchChange={vi.fn()} onOpenSettings={vi.fn()} onQuickRecord={vi.fn()} />,
    );
    const routes = Array.from(document.querySelectorAll<HTMLElement>('nav [data-route]')).map((button) => button.dataset.route);
    expect(routes).toEqual(['today', 'persons', 'graph', 'interactions', 'profile', 'reminders', 'projects', 'archives', 'tags']);
    for (const [route, label] of [['reminders', '备忘'], ['projects', '要事'], ['archives', '资料'], ['tags', '标签']] as const) {
      fireEvent.click(screen.getByText(label));
      expect(onNavigate).toHaveBeenLastCalledWith(route);
    }
    const active = document.querySelector('[data-route="reminders"]');
    expect(active?.classList.contains('is-selected')).toBe(true);
    expect(active?.getAttribute('aria-current')).toBe('page');
    expect(document.querySelector('[data-route="today"]')?.classList.contains('is-selected')).toBe(false);
    fireEvent.click(screen.getByTitle('收起侧栏'));
    expect(screen.queryByText('资料')).toBeNull();
    fireEvent.click(screen.getByLabelText('资料'));
    expect(onNavigate).toHaveBeenLastCalledWith('archives');
  });
});

describe('SearchField', () => {
  function Controlled(): JSX.Element {
    const [value, setValue] = useState('');
    return <SearchField value={value} onChange={setValue} />;
  }

  it('shows the clear button from the first character until emptied', () => {
    render(<Controlled />);
    const input = screen.getByPlaceholderText('搜索人物、组织、标签或联系记录');
    expect(input.hasAttribute('data-global-search')).toBe(true);
    expect(screen.queryByLabelText('清空搜索')).toBeNull();
    fireEvent.change(input, { target: { value: '张' } });
    fireEvent.click(screen.getByLabelText('清空搜索'));
    expect((input as HTMLInputElement).value).toBe('');
    expect(screen.queryByLabelText('清空搜索')).toBeNull();
  });
});

describe('ContextMenu', () => {
  it('moves back inside the window', () => {
    expect(contextMenuPosition(1280, 800, 5, { width: 1280, height: 800 })).toEqual({ left: 1080, top: 584 });
    expect(contextMenuPosition(10, 20, 2, { width: 1280, height: 800 })).toEqual({ left: 10, top: 20 });
  });

  it('runs enabled items, ignores disabled ones, and closes on Escape and outside presses', async () => {
    vi.useFakeTimers();
    const run = vi.fn();
    const skipped = vi.fn();
    const onClose = vi.fn();
    render(
      <ContextMenu
        open
        x={0}
        y={0}
        items={[
          { label: '编辑', onClick: run, shortcut: 'E' },
          { label: '删除', onClick: skipped, disabled: true, danger: true },
        ]}
        onClose={onClose}
      />,
    );
    fireEvent.mouseDown(document.body);
    expect(onClose).not.toHaveBeenCalled();
    vi.advanceTimersByTime(0);
    vi.useRealTimers();
    fireEvent.click(screen.getByText('删除'));
    expect(skipped).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('编辑'));
    expect(run).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.mouseDown(screen.getByText('编辑'));
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.mouseDown(document.body);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});
