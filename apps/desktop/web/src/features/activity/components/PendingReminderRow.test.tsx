import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { ReminderView } from '../../../entities/records';
import { PendingReminderRow } from './PendingReminderRow';

const reminder = { id: 3, title: '回电话', reminder_type: '联系提醒', due_at: null, person: { id: 4, name: 'Ada' } } as unknown as ReminderView;

describe('a pending reminder of the side panel', () => {
  it('shows its title, kind and due time, and whom it is about', () => {
    const { container } = render(
      <ul>
        <PendingReminderRow reminder={reminder} onComplete={vi.fn()} onSnooze={vi.fn()} onIgnore={vi.fn()} />
      </ul>,
    );
    expect([...container.querySelectorAll('p')].map((line) => line.textContent)).toEqual(['回电话', '联系提醒 · 未设置', 'Ada']);
  });

  it.each([
    ['完成', 'onComplete'],
    ['延期', 'onSnooze'],
    ['忽略', 'onIgnore'],
  ] as const)('"%s" runs %s only', (label, handler) => {
    const handlers = { onComplete: vi.fn(), onSnooze: vi.fn(), onIgnore: vi.fn() };
    render(
      <ul>
        <PendingReminderRow reminder={reminder} {...handlers} />
      </ul>,
    );
    expect(screen.getAllByRole('button').map((button) => button.textContent)).toEqual(['完成', '延期', '忽略']);
    fireEvent.click(screen.getByText(label));
    for (const [name, handle] of Object.entries(handlers)) expect(handle).toHaveBeenCalledTimes(name === handler ? 1 : 0);
  });
});
