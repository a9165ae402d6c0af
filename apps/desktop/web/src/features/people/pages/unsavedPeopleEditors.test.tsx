import { fireEvent, screen, waitFor } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { RelationshipDialog } from '../../../entities/details';
import { TagsPage } from '../index';

// Whole editors render here; a busy machine must not turn slowness into a failure.
vi.setConfig({ testTimeout: 20_000 });

const QUESTION = '修改尚未保存，确定关闭编辑窗口？';
const page = (items: unknown[]): unknown => ({ items, total: items.length, limit: 300, offset: 0 });
const TAG = { id: 7, name: '朋友', color: '#112233', description: '老同学', created_at: '', updated_at: '' };
const noop = (): void => undefined;

function RelationshipHost(): JSX.Element {
  const [open, setOpen] = useState(true);
  return <>{open && <RelationshipDialog open sourcePersonId={1} onClose={() => setOpen(false)} onSuccess={noop} onError={noop} />}</>;
}

/** Each editor: what shows it, the button that opens it, and the placeholder of a field that takes text. */
const EDITORS: ReadonlyArray<[string, () => ReactNode, string | null, string]> = [
  ['the tags page’s new-tag form', () => <TagsPage />, '新建标签', '描述'],
  ['the tags page’s form of a card’s "编辑"', () => <TagsPage />, '编辑', '描述'],
  ['the relationship dialog', () => <RelationshipHost />, null, '关系背景、来源或维护建议'],
];

const WAYS_OUT: ReadonlyArray<[string, () => void]> = [
  ['Escape', () => fireEvent.keyDown(document.body, { key: 'Escape' })],
  ['"取消"', () => fireEvent.click(screen.getByRole('button', { name: '取消' }))],
];

let confirm: MockInstance<(message?: string) => boolean>;

beforeEach(() => {
  installFakeBridge({ list_tags: page([TAG]), list_relationship_types: page([]), list_persons: page([]) });
  confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
});

afterEach(() => {
  confirm.mockRestore();
});

async function open(editor: () => ReactNode, opener: string | null, placeholder: string): Promise<HTMLTextAreaElement> {
  renderWithQuery(<>{editor()}</>);
  if (opener !== null) fireEvent.click(await screen.findByText(opener));
  return (await screen.findByPlaceholderText(placeholder)) as HTMLTextAreaElement;
}

describe('a people editor with typed text', () => {
  for (const [way, leave] of WAYS_OUT) {
    it.each(EDITORS)(`%s asks before ${way} closes it and keeps the text when declined`, async (_name, editor, opener, placeholder) => {
      const field = await open(editor, opener, placeholder);
      fireEvent.change(field, { target: { value: '周末一起爬山' } });
      leave();
      expect(confirm).toHaveBeenCalledWith(QUESTION);
      expect((screen.getByPlaceholderText(placeholder) as HTMLTextAreaElement).value).toBe('周末一起爬山');
      confirm.mockReturnValue(true);
      leave();
      await waitFor(() => expect(screen.queryByPlaceholderText(placeholder)).toBeNull());
      expect(confirm).toHaveBeenCalledTimes(2);
    });
  }

  it.each(EDITORS)('%s closes at once when nothing was typed', async (_name, editor, opener, placeholder) => {
    await open(editor, opener, placeholder);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByPlaceholderText(placeholder)).toBeNull());
    expect(confirm).not.toHaveBeenCalled();
  });
});
