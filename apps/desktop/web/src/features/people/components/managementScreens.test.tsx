import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { ManagementModal } from './ManagementModal';
import { TagDetail } from '../../../entities/details';

vi.setConfig({ testTimeout: 20_000 });

const TAG = { id: 7, name: '家人', color: '#112233', description: null, created_at: '', updated_at: '' };
const TAG_PROFILE = {
  tag: TAG,
  people: [],
  projects: [],
  organizations: [],
  relationships: [],
  stats: { people_count: 0, project_count: 0, organization_count: 0, relationship_count: 0 },
};
const REFUSAL = { code: 'internal', message: '标签被占用。', retryable: false };

function modal(panel: 'organizations' | 'tags' | 'relationships'): JSX.Element {
  return (
    <ManagementModal
      panel={panel}
      organizations={[]}
      tags={[TAG]}
      relationshipTypes={[]}
      onClose={() => undefined}
      onOrganizationCreated={() => undefined}
      onTagCreated={() => undefined}
      saving={false}
      onSavingChange={() => undefined}
    />
  );
}

describe('the management window', () => {
  it.each([
    ['organizations', '创建组织', '组织名称不能为空。'],
    ['tags', '创建标签', '标签名称不能为空。'],
    ['relationships', '创建类型', '关系类型名称不能为空。'],
  ] as const)('shows a blank %s name inside the window', async (panel, button, message) => {
    installFakeBridge({});
    renderWithQuery(modal(panel));
    const dialog = await screen.findByRole('dialog');
    fireEvent.click(within(dialog).getByText(button));
    expect(within(dialog).getByRole('alert').textContent).toBe(message);
  });

  it('shows a failed create inside the window', async () => {
    installFakeBridge({
      create_organization: () => {
        throw { code: 'internal', message: '写入失败。', retryable: false };
      },
    });
    renderWithQuery(modal('organizations'));
    const dialog = await screen.findByRole('dialog');
    fireEvent.change(within(dialog).getByPlaceholderText('新建组织'), { target: { value: '羽笺' } });
    fireEvent.click(within(dialog).getByText('创建组织'));
    expect(await within(dialog).findByText('写入失败。')).toBeTruthy();
  });

  it('keeps "标签已删除。" on screen after the embedded tag panel closes', async () => {
    const bridge = installFakeBridge({ get_tag_profile: TAG_PROFILE, delete_tag: { data: null, persistence: 'committed', warnings: [] } });
    renderWithQuery(modal('tags'));
    const dialog = await screen.findByRole('dialog');
    fireEvent.click(within(dialog).getByText('家人'));
    const header = await screen.findByTestId('tag-header');
    fireEvent.click(within(header).getByText('删除'));
    fireEvent.click(await screen.findByText('确认删除'));
    await waitFor(() => expect(bridge.calls.some((call) => call.name === 'delete_tag')).toBe(true));
    await waitFor(() => expect(screen.queryByTestId('tag-header')).toBeNull());
    expect(screen.getByText('标签已删除。')).toBeTruthy();
  });
});

describe('TagDetail', () => {
  it('shows a failed delete inside its question, which stays open', async () => {
    installFakeBridge({
      get_tag_profile: TAG_PROFILE,
      delete_tag: () => {
        throw REFUSAL;
      },
    });
    renderWithQuery(<TagDetail tagId={7} open embedded onClose={() => undefined} />);
    const header = await screen.findByTestId('tag-header');
    fireEvent.click(within(header).getByText('删除'));
    const question = await screen.findByRole('dialog', { name: '删除标签' });
    fireEvent.click(within(question).getByText('确认删除'));
    expect(await within(question).findByText('标签被占用。')).toBeTruthy();
  });
});
