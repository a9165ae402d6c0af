import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { HeatmapCalendar } from './HeatmapCalendar';
import { StreakBadge } from './StreakBadge';
import { AchievementsPanel } from './AchievementsPanel';
import { localDayKey } from '../../../shell/i18n/dateText';
import type { AchievementItem } from '../api/gamificationTypes';

function cellOf(date: string): HTMLElement {
  const cell = document.querySelector<HTMLElement>(`button[data-date="${date}"]`);
  if (cell === null) throw new Error(`no cell ${date}`);
  return cell;
}

describe('HeatmapCalendar', () => {
  const today = localDayKey(new Date());

  it('lays each month out as a named grid whose rows hold only cells', () => {
    render(<HeatmapCalendar data={[{ date: today, count: 1 }]} onDayClick={vi.fn()} />);
    const grids = screen.getAllByRole('grid');
    expect(grids).toHaveLength(12);
    for (const grid of grids) {
      expect(grid.getAttribute('aria-label')).not.toBe('');
      const rows = Array.from(grid.children);
      expect(rows).toHaveLength(7);
      for (const row of rows) {
        expect(row.getAttribute('role')).toBe('row');
        for (const cell of Array.from(row.children)) expect(cell.getAttribute('role')).toBe('gridcell');
      }
    }
  });

  it('shows the totals and opens a pop-over whose view action reports the day', () => {
    const onDayClick = vi.fn();
    const onDayRecord = vi.fn();
    render(<HeatmapCalendar data={[{ date: today, count: 3 }]} onDayClick={onDayClick} onDayRecord={onDayRecord} />);
    expect(screen.getByTestId('heatmap-total').textContent).toBe('3');
    expect(screen.getByTestId('heatmap-active-days').textContent).toBe('1');
    expect(screen.getAllByTestId('heatmap-month')).toHaveLength(12);
    expect(cellOf(today).dataset['level']).toBe('4');
    expect(cellOf(today).title).toBe(`${today} · 3 次`);
    fireEvent.click(cellOf(today));
    expect(screen.getByTestId('heatmap-popover').textContent).toContain('3 次互动');
    fireEvent.click(screen.getByText('查看当日互动'));
    expect(onDayClick).toHaveBeenCalledWith(today, 3);
    expect(screen.queryByTestId('heatmap-popover')).toBeNull();
    fireEvent.click(cellOf(today));
    fireEvent.click(screen.getByText('记录当日互动'));
    expect(onDayRecord).toHaveBeenCalledWith(today);
  }, 30_000);

  it('keeps the view action of an empty day inert, closes on a second click and on a press outside', () => {
    const onDayClick = vi.fn();
    render(
      <div>
        <p data-testid="outside">outside</p>
        <HeatmapCalendar data={[]} onDayClick={onDayClick} />
      </div>,
    );
    fireEvent.click(cellOf(today));
    expect(screen.queryByText('记录当日互动')).toBeNull();
    const view = screen.getByText('查看当日互动');
    expect(view.getAttribute('aria-disabled')).toBe('true');
    fireEvent.click(view);
    expect(onDayClick).not.toHaveBeenCalled();
    expect(screen.queryByTestId('heatmap-popover')).toBeNull();
    fireEvent.click(cellOf(today));
    fireEvent.click(cellOf(today));
    expect(screen.queryByTestId('heatmap-popover')).toBeNull();
    fireEvent.click(cellOf(today));
    fireEvent.mouseDown(screen.getByTestId('outside'));
    expect(screen.queryByTestId('heatmap-popover')).toBeNull();
  }, 30_000);
});

describe('StreakBadge', () => {
  it.each([
    [0, 5, false, null],
    [3, 9, false, '维系 3天· 最长 9天'],
    // Today shows the compact chip; the best streak belongs there too.
    [3, 9, true, '维系 3天· 最长 9天'],
    [9, 9, true, '维系 9天'],
    [9, 9, false, '维系 9天'],
  ])('current %i, best %i, compact %s reads %j', (current, best, compact, text) => {
    const { container } = render(<StreakBadge currentStreak={current} longestStreak={best} compact={compact} />);
    expect(container.textContent === '' ? null : container.textContent).toBe(text);
  });
});

const achievement = (slug: string, earned: boolean): AchievementItem => ({
  slug,
  name: '初次联系',
  description: null,
  icon: null,
  category: 'milestone',
  secret: false,
  earned_at: earned ? '2024-05-07T10:00:00+00:00' : null,
  seen: null,
});

describe('AchievementsPanel', () => {
  it('heads its earned list one level below the section it sits in', () => {
    render(<AchievementsPanel items={[achievement('first', true)]} />);
    expect(screen.getByRole('heading', { name: '已解锁' }).tagName).toBe('H3');
  });

  it('shows six of seven earned achievements until expanded, and no locked section', () => {
    const items = Array.from({ length: 7 }, (_, index) => achievement(`a${index}`, true));
    render(<AchievementsPanel items={items} />);
    expect(screen.getByTestId('achievements-progress').textContent).toContain('7 / 7');
    expect(screen.getByTestId('achievements-progress').textContent).toContain('100%');
    expect(screen.getAllByTestId('achievement-card')).toHaveLength(6);
    expect(screen.queryByText(/未解锁/)).toBeNull();
    fireEvent.click(screen.getByText('展开全部 (7)'));
    expect(screen.getAllByTestId('achievement-card')).toHaveLength(7);
    fireEvent.click(screen.getByText('收起'));
    expect(screen.getAllByTestId('achievement-card')).toHaveLength(6);
    expect(document.querySelectorAll('svg.lucide-award').length).toBeGreaterThanOrEqual(6);
  });

  it('shows the encouragement when nothing is earned and the locked ones on request', () => {
    render(<AchievementsPanel items={[achievement('a', false)]} />);
    expect(screen.getByText('继续使用应用来解锁成就吧')).toBeTruthy();
    expect(screen.getByTestId('achievements-progress').textContent).toContain('0%');
    fireEvent.click(screen.getByText(/未解锁/));
    expect(screen.getAllByTestId('achievement-card')).toHaveLength(1);
  });

  it('shows only the encouragement for an empty list', () => {
    render(<AchievementsPanel items={[]} />);
    expect(screen.queryByTestId('achievements-progress')).toBeNull();
    expect(screen.getByText('添加人物、记录互动、探索图谱都会解锁新成就')).toBeTruthy();
  });
});
