import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { renderWithQuery } from '../../../test/queryRender';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import type { RelationshipTypeView } from '../../../entities/person';
import { ContactsImportDialog, RelationshipTypePanel, useContactsImport } from '..';
import { PublicCardButton, RelationshipDialog } from '../../../entities/details';

// These render whole screens; a busy machine must not turn slowness into a failure.
vi.setConfig({ testTimeout: 20_000 });

const page = <T,>(items: T[]): unknown => ({ items, total: items.length, limit: 200, offset: 0 });
const envelope = (data: unknown): unknown => ({ data, persistence: 'committed', warnings: [] });
const type = (id: number, name: string): RelationshipTypeView => ({ id, name, sort_order: id * 10, created_at: '', updated_at: '' });
const PERSON = (id: number, name: string): Record<string, unknown> => ({ id, name, avatar: null, title: null, organization: null, tags: [] });

describe('RelationshipDialog', () => {
  it('offers the trimmed, distinct type names and sends the picked person with the chosen values', async () => {
    const bridge = installFakeBridge({
      list_relationship_types: page([type(1, ' 同事 '), type(2, '同事'), type(3, ''), type(4, '朋友')]),
      list_persons: page([PERSON(2, '陈一')]),
      create_relationship: envelope({ id: 9 }),
    });
    const onSuccess = vi.fn();
    renderWithQuery(<RelationshipDialog open sourcePersonId={1} sourcePersonName="林小雨" onClose={() => undefined} onSuccess={onSuccess} onError={() => undefined} />);
    expect(screen.getByText('从 林小雨 建立关系')).toBeTruthy();
    const dialog = screen.getByTestId('relationship-dialog');
    await waitFor(() =>
      expect(within(dialog).getAllByRole('option').map((option) => option.textContent)).toEqual([
        '同事',
        '朋友',
        '双向 / 无方向',
        '从当前人物指向对方',
        '从对方指向当前人物',
      ]),
    );
    fireEvent.click(await within(dialog).findByText('陈一'));
    fireEvent.change(within(dialog).getAllByRole('combobox')[0] as HTMLElement, { target: { value: '朋友' } });
    fireEvent.click(within(dialog).getByRole('button', { name: '5' }));
    fireEvent.change(within(dialog).getByPlaceholderText('关系背景、来源或维护建议'), { target: { value: '  ' } });
    fireEvent.click(screen.getByText('添加关系', { selector: 'button' }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    expect(bridge.calls.find((call) => call.name === 'create_relationship')?.args).toEqual({
      payload: { source_person_id: 1, target_person_id: 2, relation_type: '朋友', strength: 5, direction: 'undirected', notes: null },
    });
    expect(onSuccess.mock.calls[0]?.[1]).toBe('已添加关系');
  });

  it('with no types keeps "认识" and refuses a missing person, then shows a failed save', async () => {
    installFakeBridge({
      list_relationship_types: page([]),
      list_persons: page([PERSON(2, '陈一')]),
      create_relationship: () => {
        throw { code: 'internal', message: '人物不存在。', retryable: false };
      },
    });
    const onError = vi.fn();
    renderWithQuery(<RelationshipDialog open sourcePersonId={1} onClose={() => undefined} onSuccess={() => undefined} onError={onError} />);
    expect(screen.getByText('建立一条人物关系')).toBeTruthy();
    fireEvent.click(screen.getByText('添加关系', { selector: 'button' }));
    expect(await screen.findByText('请选择关系对象。')).toBeTruthy();
    fireEvent.click(await screen.findByText('陈一'));
    fireEvent.click(screen.getByText('添加关系', { selector: 'button' }));
    expect(await screen.findByText('人物不存在。')).toBeTruthy();
    expect(onError).toHaveBeenCalledWith('人物不存在。');
  });
});

describe('RelationshipDialog type shown before saving', () => {
  it.each([
    ['no types recorded', [], ['认识', '其他'], '认识'],
    ['types without "认识"', [type(1, '同事'), type(2, '朋友')], ['同事', '朋友'], '同事'],
  ])('%s: shows the fallback or recorded choices with one selected and saves what it shows', async (_label, types, options, selected) => {
    const bridge = installFakeBridge({
      list_relationship_types: page(types),
      list_persons: page([PERSON(2, '陈一')]),
      create_relationship: envelope({ id: 9 }),
    });
    const onSuccess = vi.fn();
    renderWithQuery(<RelationshipDialog open sourcePersonId={1} onClose={() => undefined} onSuccess={onSuccess} onError={() => undefined} />);
    const dialog = screen.getByTestId('relationship-dialog');
    await waitFor(() => expect(bridge.calls.some((call) => call.name === 'list_relationship_types')).toBe(true));
    const typeSelect = within(dialog).getAllByRole('combobox')[0] as HTMLSelectElement;
    await waitFor(() => expect([...typeSelect.options].map((option) => option.value)).toEqual(options));
    expect(typeSelect.value).toBe(selected);
    expect(typeSelect.selectedOptions[0]?.textContent).toBe(selected);
    fireEvent.click(await within(dialog).findByText('陈一'));
    fireEvent.click(screen.getByText('添加关系', { selector: 'button' }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    expect(bridge.calls.find((call) => call.name === 'create_relationship')?.args).toMatchObject({ payload: { relation_type: selected } });
  });
});

function PanelHost({ initial, confirm }: { initial: RelationshipTypeView[]; confirm: () => boolean }): JSX.Element {
  const [types, setTypes] = useState(initial);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  return (
    <>
      <p data-testid="banner">{error}</p>
      <RelationshipTypePanel
        types={types}
        onTypesChange={(update) => setTypes(update)}
        saving={saving}
        onSavingChange={setSaving}
        onError={setError}
        onReload={() => undefined}
        confirm={confirm}
      />
    </>
  );
}

describe('RelationshipTypePanel', () => {
  it('creates after four listed types with sort_order 140, renames with the name only and deletes after the question', async () => {
    const bridge = installFakeBridge({
      create_relationship_type: envelope(type(5, '校友')),
      update_relationship_type: envelope(type(1, '老同事')),
      delete_relationship_type: envelope(null),
    });
    const confirm = vi.fn(() => true);
    renderWithQuery(<PanelHost initial={[type(1, '同事'), type(2, '朋友'), type(3, '家人'), type(4, '邻居')]} confirm={confirm} />);
    const input = screen.getByPlaceholderText('新建关系类型');
    fireEvent.click(screen.getByText('创建类型'));
    expect(screen.getByTestId('banner').textContent).toBe('关系类型名称不能为空。');
    fireEvent.change(input, { target: { value: ' 校友 ' } });
    fireEvent.click(screen.getByText('创建类型'));
    expect(await screen.findByText('校友')).toBeTruthy();
    fireEvent.click(screen.getByText('同事'));
    expect(screen.getByText('保存类型')).toBeTruthy();
    fireEvent.change(input, { target: { value: '老同事' } });
    fireEvent.click(screen.getByText('保存类型'));
    expect(await screen.findByText('老同事')).toBeTruthy();
    const chip = screen.getByText('朋友').closest('li') as HTMLElement;
    fireEvent.click(within(chip).getByLabelText('删除'));
    await waitFor(() => expect(screen.queryByText('朋友')).toBeNull());
    expect(confirm).toHaveBeenCalledWith('删除关系类型「朋友」？已使用这个名称的历史关系不会被删除。');
    expect(bridge.calls.map((call) => [call.name, call.args])).toEqual([
      ['create_relationship_type', { payload: { name: '校友', sort_order: 140 } }],
      ['update_relationship_type', { id: 1, payload: { name: '老同事' } }],
      ['delete_relationship_type', { id: 2 }],
    ]);
  });
});

describe('RelationshipTypePanel save rule', () => {
  it('sends nothing for a type whose name was not changed, and says so', async () => {
    const bridge = installFakeBridge({});
    renderWithQuery(<PanelHost initial={[type(1, '同事')]} confirm={() => true} />);
    fireEvent.click(screen.getByText('同事'));
    fireEvent.click(screen.getByText('保存类型'));
    expect(screen.getByTestId('banner').textContent).toBe('没有需要保存的修改。');
    expect(bridge.calls).toEqual([]);
  });
});

function ImportHost(): JSX.Element {
  const [saving, setSaving] = useState(false);
  const [success, setSuccess] = useState<string | null>(null);
  const state = useContactsImport({ saving, setSaving, setSuccess, bumpReload: () => undefined });
  return (
    <>
      <p data-testid="success">{success}</p>
      <button type="button" onClick={state.openDialog}>
        open
      </button>
      <ContactsImportDialog {...state} />
    </>
  );
}

const CANDIDATE = (id: string, name: string, defaultAction: string): Record<string, unknown> => ({
  temp_id: id,
  name,
  nickname: null,
  phone: '138',
  email: null,
  city: null,
  organization: '羽笺',
  title: null,
  notes: null,
  matched_person_id: null,
  matched_person_name: defaultAction === 'merge' ? '旧林' : null,
  default_action: defaultAction,
  action: null,
  selected: true,
  relationship_type: null,
  source: null,
  tags: [],
  warnings: [],
});

describe('ContactsImportDialog', () => {
  it('shows the platform’s refusal in the alert box, not the access notice, and leaves the table empty', async () => {
    installFakeBridge({
      read_macos_contacts: () => {
        throw '当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。';
      },
    });
    renderWithQuery(<ImportHost />);
    fireEvent.click(screen.getByText('open'));
    fireEvent.click(await screen.findByText('读取'));
    expect(await screen.findByText('当前系统暂不支持直接读取通讯录，请使用 vCard 文件导入。')).toBeTruthy();
    expect(screen.queryByText('无法读取系统通讯录')).toBeNull();
    expect(screen.getByText('读取系统通讯录后显示候选人物。')).toBeTruthy();
    expect(screen.queryByText(/macOS/)).toBeNull();
  });

  it('reviews the read contacts, counts the ready ones and sends every candidate with the defaults', async () => {
    const bridge = installFakeBridge({
      read_macos_contacts: null,
      preview_contacts_import: {
        items: [CANDIDATE('a', '林小雨', 'create'), CANDIDATE('b', '陈一', 'merge')],
        total: 2,
        warnings: ['w1', 'w2', 'w3', 'w4', 'w5'],
      },
      apply_vcard_import: { persons_created: 1, persons_updated: 0, organizations_created: 0, tags_created: 0, skipped: 1, warnings: [] },
    });
    renderWithQuery(<ImportHost />);
    fireEvent.click(screen.getByText('open'));
    fireEvent.click(await screen.findByText('读取'));
    expect(await screen.findByText('林小雨')).toBeTruthy();
    expect(screen.getByTestId('success').textContent).toBe('已读取 2 位通讯录联系人，请审核后导入。');
    expect(screen.getByTestId('import-warnings').textContent).toBe('w1 w2 w3 等 5 条提示。');
    expect(screen.getByText('可能重复')).toBeTruthy();
    expect(screen.getByTestId('import-counts').textContent).toBe('候选 2 位，准备导入 2 位');
    fireEvent.click(screen.getByText('反选'));
    expect(screen.getByTestId('import-counts').textContent).toBe('候选 2 位，准备导入 0 位');
    expect((screen.getByText('导入选中联系人').closest('button') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByText('全选'));
    fireEvent.change(screen.getAllByRole('combobox')[1] as HTMLElement, { target: { value: 'skip' } });
    expect(screen.getByTestId('import-counts').textContent).toBe('候选 2 位，准备导入 1 位');
    fireEvent.change(screen.getByPlaceholderText('多个标签用逗号分隔'), { target: { value: '朋友，同事;校友' } });
    fireEvent.click(screen.getByText('导入选中联系人'));
    await waitFor(() => expect(screen.getByTestId('success').textContent).toBe('导入完成：新增 1，更新 0，跳过 1。'));
    const sent = bridge.calls.find((call) => call.name === 'apply_vcard_import')?.args['payload'] as Record<string, unknown>;
    expect(bridge.calls.find((call) => call.name === 'preview_contacts_import')?.args).toEqual({
      payload: { contacts: [] },
    });
    expect(sent['default_tags']).toEqual(['朋友', '同事', '校友']);
    expect(sent['default_relationship_type']).toBe('通讯录');
    expect(sent['default_source']).toBe('通讯录导入');
    expect((sent['candidates'] as Array<Record<string, unknown>>).map((c) => [c['temp_id'], c['selected'], c['action']])).toEqual([
      ['a', true, 'create'],
      ['b', true, 'skip'],
    ]);
  });
});

describe('PublicCardButton', () => {
  it('asks for the card with empty fields as null, keeps the card id across openings and downloads under a safe name', async () => {
    const bridge = installFakeBridge({ generate_public_card_qr: { url: 'https://card.example/#card=x', svg: '<svg xmlns="http://www.w3.org/2000/svg"/>' } });
    const clicked: string[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this.download);
    });
    URL.createObjectURL = vi.fn(() => 'blob:quillory://app/1');
    URL.revokeObjectURL = vi.fn();
    renderWithQuery(<PublicCardButton name="a  b c" title="" phone="138" />);
    fireEvent.click(screen.getByText('二维码'));
    expect((await screen.findByRole('img')).getAttribute('alt')).toBe('a  b c的公开名片二维码');
    fireEvent.click(screen.getByText('下载'));
    expect(clicked).toEqual(['a_b_c_quillory_qr.svg']);
    fireEvent.click(screen.getByLabelText('关闭'));
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 250));
    });
    fireEvent.click(screen.getByText('二维码'));
    await waitFor(() => expect(bridge.calls).toHaveLength(2));
    const cards = bridge.calls.map((call) => call.args['card'] as Record<string, unknown>);
    expect(JSON.parse(JSON.stringify(cards[0]))).toEqual({ version: 1, card_id: cards[0]?.['card_id'], name: 'a  b c', phone: '138' });
    expect(cards[0]?.['card_id']).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(cards[1]?.['card_id']).toBe(cards[0]?.['card_id']);
    click.mockRestore();
  });
});
