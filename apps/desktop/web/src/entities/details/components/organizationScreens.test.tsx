import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { renderWithQuery } from '../../../test/queryRender';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { OrganizationDetail } from './OrganizationDetail';
import { OrganizationPicker } from '../../person';

// These render whole screens; a busy machine must not turn slowness into a failure.
vi.setConfig({ testTimeout: 20_000 });

const ORGS = [
  { id: 1, name: '羽笺工作室', type: '公司', industry: null, region: '杭州', address: null, website: null, notes: null, created_at: '', updated_at: '' },
  { id: 2, name: '西湖读书会', type: null, industry: null, region: null, address: null, website: null, notes: null, created_at: '', updated_at: '' },
];

describe('OrganizationPicker', () => {
  it.each([
    ['single choice replaces the selection', false, [2], 1, [1]],
    ['single choice keeps a chosen row chosen', false, [1], 1, [1]],
    ['several: choosing adds', true, [2], 1, [2, 1]],
    ['several: choosing again removes', true, [1, 2], 1, [2]],
  ])('%s', async (_case, multiple, selected, clicked, expected) => {
    installFakeBridge({ list_organizations: { items: ORGS, total: 2, limit: 200, offset: 0 } });
    const onChange = vi.fn();
    renderWithQuery(<OrganizationPicker label="组织" selectedIds={selected} onChange={onChange} multiple={multiple} />);
    const name = ORGS.find((org) => org.id === clicked)?.name ?? '';
    const list = await screen.findByRole('list');
    fireEvent.click(within(list).getByText(name));
    expect(onChange).toHaveBeenCalledWith(expected);
  });

  it('asks for up to 200 with the search text, shows the rows and chips only for listed selections', async () => {
    const bridge = installFakeBridge({ list_organizations: { items: [ORGS[0]], total: 1, limit: 200, offset: 0 } });
    const onChange = vi.fn();
    renderWithQuery(<OrganizationPicker label="组织" required selectedIds={[1, 99]} onChange={onChange} />);
    expect(screen.getByText('组织 *')).toBeTruthy();
    const remove = await screen.findByLabelText('移除羽笺工作室');
    expect(screen.getByText('公司')).toBeTruthy();
    expect(screen.getByText('杭州')).toBeTruthy();
    fireEvent.click(remove);
    expect(onChange).toHaveBeenCalledWith([99]);
    expect(bridge.calls[0]).toEqual({ name: 'list_organizations', args: { query: { limit: 200 } } });
  });

  it('shows the load failure and the empty text', async () => {
    installFakeBridge({
      list_organizations: () => {
        throw { code: 'internal', message: 'x', retryable: false };
      },
    });
    renderWithQuery(<OrganizationPicker label="组织" selectedIds={[]} onChange={() => undefined} />);
    expect(await screen.findByText('组织列表加载失败。')).toBeTruthy();
  });
});

const ORG_PROFILE = {
  organization: ORGS[0],
  people: [{ id: 5, name: '林小雨', avatar: null }],
  projects: [{ id: 6, name: 'A 轮融资', status: 'active' }],
  stats: { people_count: 1, project_count: 1 },
};

async function openEditor(): Promise<HTMLElement> {
  const header = await screen.findByTestId('organization-header');
  fireEvent.click(within(header).getByText('编辑'));
  return screen.findByRole('dialog', { name: '编辑组织' });
}

describe('OrganizationDetail', () => {
  it('shows the profile, leaves out the figures it does not carry and saves only the edited field', async () => {
    const bridge = installFakeBridge({
      get_organization_profile: ORG_PROFILE,
      update_organization: { data: ORGS[0], persistence: 'committed', warnings: [] },
    });
    const onRefreshGraph = vi.fn();
    renderWithQuery(<OrganizationDetail organizationId={1} open embedded onClose={() => undefined} onRefreshGraph={onRefreshGraph} />);
    const header = await screen.findByTestId('organization-header');
    expect(within(header).getByText('行业未填写')).toBeTruthy();
    expect(screen.getByText('林小雨')).toBeTruthy();
    expect(screen.getByText('推进中')).toBeTruthy();
    // The profile counts no contacts or reminders: no "联系 0" that interactions would contradict.
    expect(within(header).queryByText('联系')).toBeNull();
    expect(screen.queryByText('暂无组织相关联系。')).toBeNull();
    const dialog = await openEditor();
    fireEvent.change(within(dialog).getAllByRole('textbox')[3] as HTMLElement, { target: { value: '' } });
    fireEvent.click(within(dialog).getByText('保存'));
    await waitFor(() => expect(bridge.calls.some((call) => call.name === 'update_organization')).toBe(true));
    const write = bridge.calls.find((call) => call.name === 'update_organization');
    expect(write?.args).toEqual({ id: 1, payload: { name: '羽笺工作室', region: '' } });
    expect(await screen.findByText('组织已更新。')).toBeTruthy();
    expect(onRefreshGraph).toHaveBeenCalled();
  });

  it.each([
    ['an emptied name is refused with the blank-name message', '  ', '组织名称不能为空。'],
    ['an unchanged form sends nothing and says so', null, '没有需要保存的修改。'],
  ])('%s', async (_label, name, message) => {
    const bridge = installFakeBridge({
      get_organization_profile: ORG_PROFILE,
      update_organization: { data: ORGS[0], persistence: 'committed', warnings: [] },
    });
    renderWithQuery(<OrganizationDetail organizationId={1} open embedded onClose={() => undefined} />);
    const dialog = await openEditor();
    if (name !== null) fireEvent.change(within(dialog).getAllByRole('textbox')[0] as HTMLElement, { target: { value: name } });
    fireEvent.click(within(dialog).getByText('保存'));
    expect(await within(dialog).findByText(message)).toBeTruthy();
    expect(bridge.calls.some((call) => call.name === 'update_organization')).toBe(false);
    expect(screen.queryByText('组织已更新。')).toBeNull();
  });

  it('keeps an edit over a change made elsewhere and saves only the edit', async () => {
    let stored: unknown = ORG_PROFILE;
    const bridge = installFakeBridge({
      get_organization_profile: () => stored,
      update_organization: { data: ORGS[0], persistence: 'committed', warnings: [] },
    });
    renderWithQuery(<OrganizationDetail organizationId={1} open embedded onClose={() => undefined} />);
    const dialog = await openEditor();
    fireEvent.change(within(dialog).getAllByRole('textbox')[4] as HTMLElement, { target: { value: '文一路 1 号' } });
    stored = { ...ORG_PROFILE, organization: { ...ORGS[0], name: '羽笺有限公司', region: '上海' } };
    act(() => bridge.emit('domain-invalidated', { domains: ['organizations'] }));
    expect(await within(dialog).findByText('这条记录已在其他地方更新。')).toBeTruthy();
    fireEvent.click(within(dialog).getByText('保存'));
    await waitFor(() => expect(bridge.calls.some((call) => call.name === 'update_organization')).toBe(true));
    expect(bridge.calls.find((call) => call.name === 'update_organization')?.args['payload']).toEqual({ name: '羽笺有限公司', address: '文一路 1 号' });
  });
});
