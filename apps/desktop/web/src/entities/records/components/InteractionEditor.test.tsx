import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import type { InteractionView } from '../api/activityTypes';
import { renderWithQuery as render } from '../../../test/renderWithQuery';
import { InteractionEditor } from './InteractionEditor';

const saved: InteractionView = {
  id: 77,
  title: '与所选人物的联系',
  interaction_type: '微信',
  occurred_at: '2026-12-14T09:00:00.000+01:00',
  summary: null,
  details: null,
  next_action: null,
  next_follow_up_at: '2026-12-20T09:00:00.000+01:00',
  mood: null,
  created_at: '',
  updated_at: '',
  persons: [{ id: 4, name: 'Ada', avatar: null }],
  organizations: [],
  projects: [],
};

// What the file holds when a save reads it again.
let stored: InteractionView = saved;

const envelope = (data: unknown): unknown => ({ data, persistence: 'committed', warnings: [] });
const emptyPage = { items: [], total: 0, limit: 200, offset: 0 };

function bridgeWith(reminderAnswer: () => unknown): ReturnType<typeof installFakeBridge> {
  return installFakeBridge({
    list_persons: { items: [{ id: 4, name: 'Ada', title: null, organization: null }], total: 1, limit: 200, offset: 0 },
    list_organizations: emptyPage,
    list_projects: emptyPage,
    create_interaction: () => envelope(saved),
    update_interaction: () => envelope(saved),
    create_reminder: reminderAnswer,
    list_interactions: (args: { query: { person_id?: number } }) =>
      args.query.person_id === 4 ? { items: [stored], total: 1, limit: 200, offset: 0 } : emptyPage,
  });
}

function setFollowUp(value: string): void {
  const field = screen.getByText('下次提醒我').closest('label')?.querySelector('input') as HTMLInputElement;
  fireEvent.change(field, { target: { value } });
}

describe('InteractionEditor', { timeout: 20_000 }, () => {
  it('creates the follow-up reminder after the interaction and says so', async () => {
    const bridge = bridgeWith(() => envelope({ id: 5 }));
    const onSuccess = vi.fn();
    render(<InteractionEditor open initialPersonIds={[4]} onClose={() => undefined} onSuccess={onSuccess} onError={() => undefined} />);
    setFollowUp('2999-12-20T09:00');
    fireEvent.click(screen.getByTestId('interaction-save'));
    await waitFor(() => expect(onSuccess).toHaveBeenCalledWith(saved, '已记录联系，并创建提醒'));
    expect(bridge.calls.map((call) => call.name).filter((name) => name.startsWith('create_'))).toEqual(['create_interaction', 'create_reminder']);
    expect(bridge.calls.find((call) => call.name === 'create_reminder')?.args['payload']).toMatchObject({
      interaction_id: 77,
      person_id: 4,
      due_at: (bridge.calls.find((call) => call.name === 'create_interaction')?.args['payload'] as { next_follow_up_at: string }).next_follow_up_at,
    });
  });

  it('reports a reminder that could not be created, after a save that did happen', async () => {
    bridgeWith(() => {
      throw { code: 'workspace_unavailable', message: 'Workspace 未连接。', retryable: true };
    });
    const onSuccess = vi.fn();
    const onError = vi.fn();
    render(<InteractionEditor open initialPersonIds={[4]} onClose={() => undefined} onSuccess={onSuccess} onError={onError} />);
    setFollowUp('2999-12-20T09:00');
    fireEvent.click(screen.getByTestId('interaction-save'));
    await waitFor(() => expect(onError).toHaveBeenCalledWith('已记录联系，但未能创建提醒：Workspace 未连接。'));
    expect(onSuccess).toHaveBeenCalledWith(saved, '已记录联系');
  });

  it('makes no second reminder when an edit keeps the follow-up time', async () => {
    stored = saved;
    const bridge = bridgeWith(() => envelope({ id: 5 }));
    const onSuccess = vi.fn();
    render(<InteractionEditor open interaction={saved} onClose={() => undefined} onSuccess={onSuccess} onError={() => undefined} />);
    expect(screen.getByText('编辑联系记录')).toBeTruthy();
    fireEvent.change(document.querySelector('textarea[name="interaction-summary"]') as HTMLTextAreaElement, { target: { value: '聊了近况' } });
    fireEvent.click(screen.getByTestId('interaction-save'));
    await waitFor(() => expect(onSuccess).toHaveBeenCalledWith(saved, '已更新联系记录'));
    expect(bridge.calls.some((call) => call.name === 'create_reminder')).toBe(false);
  });

  it('shows the first failing check and sends nothing', async () => {
    const bridge = bridgeWith(() => envelope({ id: 5 }));
    render(<InteractionEditor open onClose={() => undefined} onSuccess={() => undefined} onError={() => undefined} />);
    fireEvent.click(screen.getByTestId('interaction-save'));
    await screen.findByText('请至少选择一个联系对象。');
    expect(bridge.calls.some((call) => call.name === 'create_interaction')).toBe(false);
  });

  it('saves nothing from a form without edits, and says so', async () => {
    stored = saved;
    const bridge = bridgeWith(() => envelope({ id: 5 }));
    render(<InteractionEditor open interaction={saved} onClose={() => undefined} onSuccess={() => undefined} onError={() => undefined} />);
    fireEvent.click(screen.getByTestId('interaction-save'));
    await screen.findByText('没有需要保存的修改。');
    expect(bridge.calls.some((call) => call.name === 'update_interaction' || call.name === 'list_interactions')).toBe(false);
  });

  it('writes the edits onto the interaction as stored at the save: what another program changed meanwhile stays', async () => {
    stored = { ...saved, summary: '别处写的摘要', details: '别处写的详情', projects: [{ id: 9, name: 'P' }] };
    const bridge = bridgeWith(() => envelope({ id: 5 }));
    render(<InteractionEditor open interaction={saved} onClose={() => undefined} onSuccess={() => undefined} onError={() => undefined} />);
    fireEvent.click(screen.getByText('开心'));
    fireEvent.click(screen.getByTestId('interaction-save'));
    await waitFor(() => expect(bridge.calls.some((call) => call.name === 'update_interaction')).toBe(true));
    expect(bridge.calls.find((call) => call.name === 'update_interaction')?.args).toEqual({
      id: 77,
      payload: {
        title: saved.title,
        interaction_type: '微信',
        occurred_at: saved.occurred_at,
        summary: '别处写的摘要',
        details: '别处写的详情',
        next_action: null,
        next_follow_up_at: saved.next_follow_up_at,
        mood: '开心',
        person_ids: [4],
        organization_ids: [],
        project_ids: [9],
      },
    });
  });

  it('follows the record while untouched, and keeps the edits with a notice once it changes elsewhere', async () => {
    stored = saved;
    bridgeWith(() => envelope({ id: 5 }));
    const props = { open: true, onClose: () => undefined, onSuccess: () => undefined, onError: () => undefined };
    const { rerender } = render(<InteractionEditor {...props} interaction={saved} />);
    const summary = (): HTMLTextAreaElement => document.querySelector('textarea[name="interaction-summary"]') as HTMLTextAreaElement;
    rerender(<InteractionEditor {...props} interaction={{ ...saved, summary: '别处一' }} />);
    await waitFor(() => expect(summary().value).toBe('别处一'));
    expect(screen.queryByText('这条记录已在其他地方更新。')).toBeNull();

    fireEvent.change(summary(), { target: { value: '我写的' } });
    rerender(<InteractionEditor {...props} interaction={{ ...saved, summary: '别处二', details: '别处的详情' }} />);
    expect(await screen.findByText('这条记录已在其他地方更新。')).toBeTruthy();
    expect(summary().value).toBe('我写的');
    fireEvent.click(screen.getByText('载入新内容'));
    await waitFor(() => expect(screen.queryByText('这条记录已在其他地方更新。')).toBeNull());
    expect(summary().value).toBe('我写的');
  });
});
