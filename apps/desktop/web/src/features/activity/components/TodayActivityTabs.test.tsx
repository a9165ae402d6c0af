import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { InteractionView, ReminderView, TodayOverview } from '../../../entities/records';
import { TodayActivityTabs, type TodayActivityTabsProps } from './TodayActivityTabs';

const reminder = (id: number, personId: number | null): ReminderView =>
  ({ id, title: `提醒${id}`, person: personId === null ? null : { id: personId, name: `人${personId}` }, person_id: personId, due_at: '2026-05-01T09:00:00+08:00' }) as unknown as ReminderView;
const interaction = { id: 9, title: '喝咖啡', interaction_type: '见面', occurred_at: '2026-05-01T09:00:00+08:00', persons: [{ id: 4, name: 'Ada' }] } as unknown as InteractionView;

const overview = {
  today_reminders: [reminder(1, 7), reminder(2, null), reminder(3, null)],
  overdue_reminders: [reminder(5, 8)],
  important_dates: [],
  recent_interactions: [interaction],
} as unknown as TodayOverview;

type Handler = Exclude<keyof TodayActivityTabsProps, 'overview'>;

function shown(tab: string): { handlers: Record<Handler, ReturnType<typeof vi.fn>>; panel: HTMLElement } {
  const handlers = {
    onComplete: vi.fn(),
    onSnoozeTomorrow: vi.fn(),
    onSnoozeThreeDays: vi.fn(),
    onIgnore: vi.fn(),
    onOpenPerson: vi.fn(),
    onViewInteraction: vi.fn(),
    onFollowUp: vi.fn(),
  };
  const { container } = render(<TodayActivityTabs overview={overview} {...handlers} />);
  const button = container.querySelector<HTMLElement>(`[data-tab="${tab}"]`);
  if (button === null) throw new Error(`no tab ${tab}`);
  // The panel starts folded: one click opens it, on the chosen tab or any other.
  fireEvent.click(button);
  return { handlers, panel: screen.getByRole('tabpanel') };
}

describe('the panels of the activity tabs', () => {
  it.each<[string, string[], string, Handler, unknown]>([
    ['today', ['完成', '延期', '查看这个人'], '完成', 'onComplete', 1],
    ['today', ['完成', '延期', '查看这个人'], '延期', 'onSnoozeTomorrow', 1],
    ['today', ['完成', '延期', '查看这个人'], '查看这个人', 'onOpenPerson', 7],
    ['overdue', ['延期', '忽略', '查看这个人'], '延期', 'onSnoozeThreeDays', 5],
    ['overdue', ['延期', '忽略', '查看这个人'], '忽略', 'onIgnore', 5],
    ['overdue', ['延期', '忽略', '查看这个人'], '查看这个人', 'onOpenPerson', 8],
    ['recent', ['查看详情', '创建后续提醒', '查看这个人'], '查看详情', 'onViewInteraction', 9],
    ['recent', ['查看详情', '创建后续提醒', '查看这个人'], '创建后续提醒', 'onFollowUp', 9],
    ['recent', ['查看详情', '创建后续提醒', '查看这个人'], '查看这个人', 'onOpenPerson', 4],
  ])('%s offers %j; "%s" calls %s for the first entry', (tab, labels, label, handler, id) => {
    const { handlers, panel } = shown(tab);
    const first = within(panel).getAllByRole('listitem')[0];
    if (first === undefined) throw new Error('empty panel');
    expect(within(first).getAllByRole('button').map((button) => button.textContent)).toEqual(labels);
    fireEvent.click(within(first).getByText(label));
    expect(handlers[handler]).toHaveBeenCalledTimes(1);
    const argument = handlers[handler].mock.calls[0]?.[0] as { id: number } | number;
    expect(typeof argument === 'number' ? argument : argument.id).toBe(id);
  });

  it('shows the first two reminders of today, and marks only the overdue ones urgent', () => {
    const { panel } = shown('today');
    expect(within(panel).getAllByRole('listitem').map((item) => item.textContent)).toEqual([
      expect.stringContaining('提醒1'),
      expect.stringContaining('未关联人物'),
    ]);
    expect(panel.querySelector('[data-urgent]')).toBeNull();
    fireEvent.click(screen.getByText('逾期提醒'));
    expect(screen.getByRole('tabpanel').querySelectorAll('[data-urgent="true"]')).toHaveLength(1);
  });

  it('says a tab has nothing', () => {
    const { panel } = shown('dates');
    expect(panel.textContent).toBe('暂无近期重要日期');
  });
});
