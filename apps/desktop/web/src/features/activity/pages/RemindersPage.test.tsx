import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import type { ReminderView } from '../../../entities/records';
import { RemindersPage } from './RemindersPage';
import { renderWithQuery } from '../../../test/renderWithQuery';

function reminder(patch: Partial<ReminderView>): ReminderView {
  return {
    id: 1,
    title: '问候',
    reminder_type: '联系提醒',
    due_at: '2999-01-01T09:00:00.000+01:00',
    person_id: null,
    organization_id: null,
    interaction_id: null,
    project_id: null,
    status: 'pending',
    effective_status: 'pending',
    notes: null,
    created_at: '',
    updated_at: '',
    person: null,
    organization: null,
    project: null,
    ...patch,
  };
}

const envelope = (data: unknown): unknown => ({ data, persistence: 'committed', warnings: [] });

afterEach(() => {
  vi.restoreAllMocks();
});

describe('RemindersPage', { timeout: 20_000 }, () => {
  it('groups the list, snoozes with the local offset and reloads', async () => {
    const items = [
      reminder({ id: 1, title: '逾期的', status: 'pending', effective_status: 'overdue', due_at: '2020-01-01T09:00:00.000+01:00' }),
      reminder({ id: 2, title: '以后的' }),
      reminder({ id: 3, title: '做完的', status: 'completed', effective_status: 'completed' }),
    ];
    const bridge = installFakeBridge({
      list_reminders: () => ({ items, total: items.length, limit: 50, offset: 0 }),
      snooze_reminder: (args: { id: number; payload: { due_at: string } }) => envelope(reminder({ id: args.id })),
    });
    renderWithQuery(<RemindersPage />);
    const overdue = await screen.findByText('逾期的');
    expect(document.querySelector('[data-reminder-group="overdue"]')?.textContent).toContain('逾期的');
    expect(document.querySelector('[data-reminder-group="future"]')?.textContent).toContain('以后的');
    expect(document.querySelector('[data-reminder-group="done"]')?.textContent).toContain('做完的');
    expect(document.querySelector('[data-reminder-group="today"]')).toBeNull();

    const row = overdue.closest('li') as HTMLElement;
    fireEvent.click(within(row).getByText('延期'));
    const dialog = await screen.findByTestId('snooze-dialog');
    fireEvent.click(within(dialog).getByText('三天后'));
    await screen.findByText('已延期到三天后');
    const snooze = bridge.calls.find((call) => call.name === 'snooze_reminder');
    expect(snooze?.args['id']).toBe(1);
    expect((snooze?.args['payload'] as { due_at: string }).due_at).toMatch(/^\d{4}-\d\d-\d\dT09:00:00\.000\+0[12]:00$/);
    await waitFor(() => expect(bridge.calls.filter((call) => call.name === 'list_reminders')).toHaveLength(2));
  });

  it('keeps the snooze dialog open on an unreadable custom time', async () => {
    const bridge = installFakeBridge({
      list_reminders: () => ({ items: [reminder({})], total: 1, limit: 50, offset: 0 }),
    });
    renderWithQuery(<RemindersPage />);
    fireEvent.click(await screen.findByText('延期'));
    const dialog = await screen.findByTestId('snooze-dialog');
    fireEvent.change(dialog.querySelector('input') as HTMLInputElement, { target: { value: '' } });
    fireEvent.click(screen.getByTestId('snooze-confirm'));
    await screen.findByText('请选择有效的延期时间。');
    expect(screen.getByTestId('snooze-dialog')).toBeTruthy();
    expect(bridge.calls.some((call) => call.name === 'snooze_reminder')).toBe(false);
  });

  it('saves a reminder linked only to an interaction, keeping its status and link', async () => {
    const linked = reminder({ id: 9, title: '跟进', interaction_id: 31, status: 'completed', effective_status: 'completed' });
    const bridge = installFakeBridge({
      list_reminders: () => ({ items: [linked], total: 1, limit: 50, offset: 0 }),
      list_persons: () => ({ items: [], total: 0, limit: 200, offset: 0 }),
      list_organizations: () => ({ items: [], total: 0, limit: 200, offset: 0 }),
      list_projects: () => ({ items: [], total: 0, limit: 200, offset: 0 }),
      update_reminder: (args: { id: number }) => envelope(reminder({ id: args.id })),
    });
    renderWithQuery(<RemindersPage />);
    fireEvent.click(await screen.findByLabelText('编辑提醒'));
    fireEvent.change(document.querySelector('input[name="reminder-title"]') as HTMLInputElement, { target: { value: '跟进一下' } });
    fireEvent.click(await screen.findByTestId('reminder-save'));
    await screen.findByText('已更新提醒');
    const update = bridge.calls.find((call) => call.name === 'update_reminder');
    expect(update?.args['id']).toBe(9);
    expect(update?.args['payload']).toMatchObject({ interaction_id: 31, status: 'completed', person_id: null, title: '跟进一下' });
  });

  it('writes an edit onto the reminder as stored at the save, and sends nothing without edits', async () => {
    const mine = reminder({ id: 9, title: '跟进', notes: null, organization_id: 3 });
    let stored = mine;
    const bridge = installFakeBridge({
      list_reminders: () => ({ items: [stored], total: 1, limit: 50, offset: 0 }),
      list_persons: () => ({ items: [], total: 0, limit: 200, offset: 0 }),
      list_organizations: () => ({ items: [], total: 0, limit: 200, offset: 0 }),
      list_projects: () => ({ items: [], total: 0, limit: 200, offset: 0 }),
      update_reminder: (args: { id: number }) => envelope(reminder({ id: args.id })),
    });
    renderWithQuery(<RemindersPage />);
    fireEvent.click(await screen.findByLabelText('编辑提醒'));
    fireEvent.click(await screen.findByTestId('reminder-save'));
    await screen.findByText('没有需要保存的修改。');
    expect(bridge.calls.some((call) => call.name === 'update_reminder')).toBe(false);

    // Another program writes notes and a project while the form is open.
    stored = { ...mine, notes: '别处写的', project_id: 12 };
    fireEvent.change(document.querySelector('input[name="reminder-title"]') as HTMLInputElement, { target: { value: '跟进一下' } });
    fireEvent.click(screen.getByTestId('reminder-save'));
    await screen.findByText('已更新提醒');
    expect(bridge.calls.find((call) => call.name === 'update_reminder')?.args['payload']).toEqual({
      title: '跟进一下',
      reminder_type: mine.reminder_type,
      due_at: mine.due_at,
      person_id: null,
      organization_id: 3,
      interaction_id: null,
      project_id: 12,
      status: 'pending',
      notes: '别处写的',
    });
  });

  it('asks before deleting and sends nothing when cancelled', async () => {
    const bridge = installFakeBridge({
      list_reminders: () => ({ items: [reminder({ title: '别删' })], total: 1, limit: 50, offset: 0 }),
    });
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    renderWithQuery(<RemindersPage />);
    fireEvent.click(await screen.findByLabelText('删除提醒'));
    expect(confirm).toHaveBeenCalledWith('确认删除提醒「别删」？');
    expect(bridge.calls.some((call) => call.name === 'delete_reminder')).toBe(false);
  });

  it('builds only the rows on screen of a long list, and the rows below once scrolled to', async () => {
    const items = Array.from({ length: 5000 }, (_, index) =>
      reminder({ id: index + 1, title: `提醒${index + 1}`, due_at: `2999-01-01T09:00:00.000+01:00` }),
    );
    installFakeBridge({ list_reminders: () => ({ items, total: items.length, limit: 50, offset: 0 }) });
    renderWithQuery(<RemindersPage />);
    await screen.findByText('提醒1');
    const rows = (): number => document.querySelectorAll('[data-reminder-id]').length;
    expect(rows()).toBeGreaterThan(0);
    expect(rows()).toBeLessThan(60);
    expect(screen.queryByText('提醒5000')).toBeNull();

    // The list's top scrolled far above the screen: the rows there go, those in view come.
    const list = document.querySelector('[data-reminder-group="future"] ul') as HTMLElement;
    vi.spyOn(list, 'getBoundingClientRect').mockReturnValue({ top: -88 * 4000, height: 88 * 5000 } as DOMRect);
    fireEvent.scroll(window);
    await waitFor(() => expect(screen.queryByText('提醒1')).toBeNull());
    expect(rows()).toBeLessThan(60);
    expect(screen.getByText('提醒4001')).toBeTruthy();
  });
});
