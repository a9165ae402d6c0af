import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Modal } from '../../../shell/ui/Modal';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import type { PersonProfile } from '../../person';
import { PersonDetailDialog } from './PersonDetailDialog';
import { PersonProfilePanel } from './PersonProfilePanel';
import { SideDrawer } from '../../../shell/ui/SideDrawer';

vi.setConfig({ testTimeout: 20_000 });

function profile(changes: Partial<PersonProfile> = {}): PersonProfile {
  const person = {
    id: 5, entity_id: 'e-5', name: '林小雨', avatar: null, nickname: null, phone: null, wechat: null, email: null, telegram: null,
    whatsapp: null, social_accounts: [], city: null, organization_id: null, title: null, relationship_type: '家人', is_starred: false,
    importance: 3, last_contact_at: null, next_follow_up_at: null, created_at: null, updated_at: null, organization: null, tags: [],
    closeness: 3, trust_level: 3, source: null, notes: null, preferences: null, cautions: null, birthday: null, anniversary: null, tag_ids: [],
  };
  return {
    person, organization: null, tags: [], relationships: [], recent_interactions: [], pending_reminders: [], related_projects: [], archives: [],
    stats: { relationship_count: 0, interaction_count: 0, pending_reminder_count: 0, archive_count: 0, project_count: 0, active_project_count: 0 },
    ...changes,
  } as PersonProfile;
}

function press(key: string): void {
  act(() => {
    document.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
  });
}

describe('PersonProfilePanel', () => {
  it('shows a related project by its status label, without a dangling separator', () => {
    installFakeBridge({});
    renderWithQuery(
      <PersonProfilePanel
        profile={profile({
          related_projects: [
            { id: 1, name: 'A 轮融资', status: 'active', role: '负责人' },
            { id: 2, name: '年会', status: 'won', role: null },
          ],
        })}
      />,
    );
    const rows = screen.getAllByRole('listitem').filter((row) => row.textContent?.includes('A 轮融资') || row.textContent?.includes('年会'));
    expect(rows.map((row) => row.lastElementChild?.textContent)).toEqual(['推进中 · 负责人', '已赢单']);
  });

  it('renders the person’s own texts where the translator never rewrites them', () => {
    installFakeBridge({});
    renderWithQuery(<PersonProfilePanel profile={profile()} />);
    const kind = screen.getByText('家人');
    expect(kind.closest('[translate="no"]')).not.toBeNull();
  });
});

describe('PersonDetailDialog', () => {
  it('takes the card out of the detail’s way: Escape closes the card alone, and it does not come back', async () => {
    installFakeBridge({ list_archives: { items: [], total: 0 } });
    const onClose = vi.fn();
    const { rerender } = renderWithQuery(<PersonDetailDialog profile={profile()} open onClose={onClose} />);
    const detail = await screen.findByRole('dialog', { name: '林小雨' });
    fireEvent.click(within(detail).getByRole('button', { name: '名片' }));
    expect(screen.getByTestId('person-card-overlay')).toBeTruthy();
    press('Escape');
    expect(screen.queryByTestId('person-card-overlay')).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(within(detail).getByRole('button', { name: '名片' }));
    rerender(<PersonDetailDialog profile={profile()} open={false} onClose={onClose} />);
    rerender(<PersonDetailDialog profile={profile()} open onClose={onClose} />);
    await screen.findByRole('dialog', { name: '林小雨' });
    expect(screen.queryByTestId('person-card-overlay')).toBeNull();
  });
});

describe('a panel opened from a dialog', () => {
  it('is drawn over the dialog and takes the focus', async () => {
    installFakeBridge({});
    function Host({ drawer }: { drawer: boolean }): JSX.Element {
      return (
        <>
          <Modal open title="人物详情" onClose={() => undefined}>
            <button type="button">组织</button>
          </Modal>
          <SideDrawer open={drawer} title="羽笺工作室" onClose={() => undefined}>
            <button type="button">编辑组织</button>
          </SideDrawer>
        </>
      );
    }
    const { rerender } = renderWithQuery(<Host drawer={false} />);
    const dialog = await screen.findByRole('dialog', { name: '人物详情' });
    rerender(<Host drawer />);
    const drawer = await screen.findByRole('dialog', { name: '羽笺工作室' });
    const layer = (element: HTMLElement): number => Number(element.style.zIndex || (element.className.includes('z-50') ? 50 : 40));
    expect(layer(drawer)).toBeGreaterThan(layer(dialog));
    await waitFor(() => expect(drawer.contains(document.activeElement)).toBe(true));
  });
});
