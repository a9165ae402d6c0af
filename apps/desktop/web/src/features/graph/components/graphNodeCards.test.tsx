import { describe, expect, it, vi } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import type { GraphNode } from '../api/graphTypes';
import { GraphNodeCard } from './GraphNodeCard';

const node = (type: string, refId: number, label: string): GraphNode => ({
  id: `${type}-${refId}`,
  type,
  label,
  ref_id: refId,
  title: null,
  avatar: null,
  tags: null,
  size: null,
  color: null,
  degree: 2,
  metadata: null,
  x: null,
  y: null,
});

const personProfile = (id: number, name: string, phone: string | null) => ({
  person: { id, name, avatar: null, phone, tags: [], tag_ids: [], social_accounts: [], email: null, title: null, city: null, relationship_type: null, last_contact_at: null, birthday: null, preferences: null, cautions: null, organization: null },
  organization: null,
  tags: [],
  relationships: [],
  recent_interactions: [],
  pending_reminders: [],
  related_projects: [],
  archives: [],
  stats: { relationship_count: 0, interaction_count: 0, pending_reminder_count: 0, archive_count: 0, project_count: 0, active_project_count: 0 },
});

const projectProfile = (members: number) => ({
  project: { id: 9, name: 'Launch', category: null, status: 'active', priority: 4, tags: [], description: null, notes: null },
  people: Array.from({ length: members }, (_, index) => ({ person: { id: index + 1, name: `M${index + 1}` }, role: '参与人', influence_level: 3, notes: null })),
  organizations: [],
  tags: [],
  recent_interactions: [],
  pending_reminders: [],
  stats: { people_count: members, organization_count: 0, interaction_count: 0, pending_reminder_count: 0 },
});

const actions = { onClose: vi.fn(), onEgo: vi.fn(), onRefresh: vi.fn(), onToast: vi.fn() };

describe('graph node cards', () => {
  it('replaces the person card content when another person is selected', async () => {
    installFakeBridge({ get_person_profile: (args: { id?: number }) => (args.id === 1 ? personProfile(1, 'Ada', '123') : personProfile(2, 'Bob', null)) });
    const { rerender } = renderWithQuery(<GraphNodeCard node={node('person', 1, 'Ada')} {...actions} />);
    await waitFor(() => expect(screen.getByTestId('person-card').textContent).toContain('Ada'));
    expect(screen.getByTestId('person-card').textContent).toContain('电话123');
    rerender(<GraphNodeCard node={node('person', 2, 'Bob')} {...actions} />);
    await waitFor(() => expect(screen.getByTestId('person-card').textContent).toContain('Bob'));
    expect(screen.getByTestId('person-card').textContent).not.toContain('Ada');
    expect(screen.getByTestId('person-card').textContent).not.toContain('电话');
  });

  it('says so when the person profile cannot be loaded', async () => {
    installFakeBridge({
      get_person_profile: () => {
        throw { code: 'internal', message: '人物不存在。', retryable: false };
      },
    });
    renderWithQuery(<GraphNodeCard node={node('person', 1, 'Ada')} {...actions} />);
    await waitFor(() => expect(screen.getByText('人物名片加载失败。')).toBeTruthy());
    expect(screen.getByText('记录联系').closest('button')?.disabled).toBe(true);
  });

  it.each([
    [0, ['暂无关联人物。'], 0],
    [6, [], 4],
  ])('lists the first four of %i project members', async (members, texts, listed) => {
    installFakeBridge({ get_project_profile: projectProfile(members) });
    renderWithQuery(<GraphNodeCard node={node('project', 9, 'Launch')} {...actions} />);
    await waitFor(() => expect(screen.getByTestId('project-portrait')).toBeTruthy());
    for (const text of texts) expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryByTestId('project-members')?.querySelectorAll('li').length ?? 0).toBe(listed);
    expect(screen.getByTestId('project-portrait').textContent).toContain('未分类');
  });

  it("shows the owner's profile from the owner command", async () => {
    installFakeBridge({ get_owner_profile: { id: 1, name: '我', avatar: null, title: null, bio: 'Hello there', city: 'Berlin', phone: null, email: null } });
    renderWithQuery(<GraphNodeCard node={node('self', 1, '我')} {...actions} />);
    await waitFor(() => expect(screen.getByTestId('node-detail').textContent).toContain('Hello there'));
    expect(screen.getByTestId('node-detail').textContent).toContain('Berlin');
    expect(screen.getByTestId('node-detail').textContent).toContain('未填写');
    expect(screen.getByTestId('node-detail').textContent).toContain('标题未填写');
    expect(screen.getByTestId('node-detail').textContent).toContain('degree 2');
  });

  it("opens the owner profile page from the owner's window", async () => {
    installFakeBridge({ get_owner_profile: { id: 1, name: '我', avatar: null, title: null, bio: null, city: null, phone: null, email: null } });
    const onClose = vi.fn();
    renderWithQuery(<GraphNodeCard node={node('self', 1, '我')} {...actions} onClose={onClose} />);
    fireEvent.click(screen.getByText('编辑个人档案'));
    expect(onClose).toHaveBeenCalled();
    expect(useNavigationStore.getState().activeRoute).toBe('profile');
    expect(window.location.pathname).toBe('/profile');
  });
});
