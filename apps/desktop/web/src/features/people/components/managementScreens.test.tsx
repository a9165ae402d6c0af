import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { hasUnsavedEditor } from '../../../shell/forms/unsavedEditors';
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

function modal(panel: 'organizations' | 'tags' | 'relationships', onClose: () => void = () => undefined): JSX.Element {
  return (
    <ManagementModal
      panel={panel}
      organizations={[]}
      tags={[TAG]}
      relationshipTypes={[]}
      onClose={onClose}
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

  it.each([
    ['organizations', '新建组织'],
    ['tags', '新建标签'],
    ['relationships', '新建关系类型'],
  ] as const)('with a typed %s name asks before Escape, the close button or the backdrop close it, and keeps the name when declined', async (panel, placeholder) => {
    installFakeBridge({});
    const onClose = vi.fn();
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    try {
      renderWithQuery(modal(panel, onClose));
      const dialog = await screen.findByRole('dialog');
      fireEvent.change(within(dialog).getByPlaceholderText(placeholder), { target: { value: '大学同学' } });
      await waitFor(() => expect(hasUnsavedEditor()).toBe(true));
      fireEvent.keyDown(document.body, { key: 'Escape' });
      fireEvent.click(within(dialog).getByLabelText('关闭'));
      fireEvent.click(within(dialog).getByLabelText('关闭背景'));
      expect(confirm).toHaveBeenCalledTimes(3);
      expect(confirm).toHaveBeenCalledWith('修改尚未保存，确定关闭编辑窗口？');
      expect(onClose).not.toHaveBeenCalled();
      expect((within(dialog).getByPlaceholderText(placeholder) as HTMLInputElement).value).toBe('大学同学');
      confirm.mockReturnValue(true);
      fireEvent.keyDown(document.body, { key: 'Escape' });
      expect(onClose).toHaveBeenCalledTimes(1);
    } finally {
      confirm.mockRestore();
    }
  });

  it('closes at once without a typed name', async () => {
    installFakeBridge({});
    const onClose = vi.fn();
    const confirm = vi.spyOn(window, 'confirm');
    try {
      renderWithQuery(modal('tags', onClose));
      await screen.findByRole('dialog');
      fireEvent.keyDown(document.body, { key: 'Escape' });
      expect(onClose).toHaveBeenCalledTimes(1);
      expect(confirm).not.toHaveBeenCalled();
    } finally {
      confirm.mockRestore();
    }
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
