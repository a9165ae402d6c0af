import { fireEvent, screen, waitFor } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { renderWithQuery } from '../../../test/queryRender';
import { InteractionEditor, PersonArchivePanel, ReminderEditor } from '../../../entities/records';
import { useArchiveForm } from '../hooks/useArchiveForm';
import { ArchiveTextDialog } from './ArchiveFormDialogs';
import { ProjectEditor } from './ProjectEditor';

// Whole editors render here; a busy machine must not turn slowness into a failure.
vi.setConfig({ testTimeout: 20_000 });

const QUESTION = '修改尚未保存，确定关闭编辑窗口？';
const page = (items: unknown[]): unknown => ({ items, total: items.length, limit: 200, offset: 0 });
const ADA = { id: 4, name: 'Ada', avatar: null, title: null, organization: null, tags: [] };
const noop = (): void => undefined;

/** Keeps an editor open until it asks to close. */
function Host({ editor }: { editor: (onClose: () => void) => ReactNode }): JSX.Element {
  const [open, setOpen] = useState(true);
  return <>{open && editor(() => setOpen(false))}</>;
}

function ArchivesPageTextEditor({ onClose }: { onClose: () => void }): JSX.Element {
  const form = useArchiveForm();
  return <ArchiveTextDialog open people={[]} form={form} busy={false} onSubmit={noop} onClose={onClose} />;
}

/**
 * Each editor: what shows it, the placeholder of a field that takes typed text, and the button
 * that opens it when it is not open at first.
 */
const EDITORS: ReadonlyArray<[string, () => ReactNode, string, string?]> = [
  [
    'the reminder editor',
    () => <Host editor={(onClose) => <ReminderEditor open initialPersonId={4} onClose={onClose} onSuccess={noop} onError={noop} />} />,
    '例如：问问近况，顺便约下次吃饭',
  ],
  [
    'the quick log',
    () => <Host editor={(onClose) => <InteractionEditor open onClose={onClose} onSuccess={noop} onError={noop} />} />,
    '例如：微信聊了近况，约了下周一起吃饭',
  ],
  [
    'the project editor',
    () => <Host editor={(onClose) => <ProjectEditor open project={null} profile={null} onClose={onClose} onSuccess={noop} onError={noop} />} />,
    '例如：A 轮融资机会',
  ],
  ['the archives page’s Markdown editor', () => <Host editor={(onClose) => <ArchivesPageTextEditor onClose={onClose} />} />, 'Markdown 正文'],
  ['the person panel’s Markdown editor', () => <PersonArchivePanel personId={4} archives={[]} onRefresh={noop} />, 'Markdown 正文', 'Markdown'],
];

let confirm: MockInstance<(message?: string) => boolean>;

beforeEach(() => {
  installFakeBridge({
    list_persons: page([ADA]),
    get_person: ADA,
    list_organizations: page([]),
    list_projects: page([]),
    list_tags: page([]),
  });
  window.history.replaceState(null, '', '/reminders');
  confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
});

afterEach(() => {
  confirm.mockRestore();
});

async function typeInto(placeholder: string, text: string): Promise<HTMLInputElement> {
  const field = (await screen.findByPlaceholderText(placeholder)) as HTMLInputElement;
  fireEvent.change(field, { target: { value: text } });
  return field;
}

describe('an editor with typed text', () => {
  it.each(EDITORS)('%s asks before Escape closes it and keeps the text when declined', async (_name, editor, placeholder, opener) => {
    renderWithQuery(<>{editor()}</>);
    if (opener !== undefined) fireEvent.click(screen.getByText(opener));
    await typeInto(placeholder, '周末一起爬山');
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(confirm).toHaveBeenCalledWith(QUESTION);
    expect((screen.getByPlaceholderText(placeholder) as HTMLInputElement).value).toBe('周末一起爬山');
    confirm.mockReturnValue(true);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByPlaceholderText(placeholder)).toBeNull());
    expect(confirm).toHaveBeenCalledTimes(2);
  });
});

describe('the reminder editor’s "立即联系"', () => {
  const openEditor = async (): Promise<void> => {
    renderWithQuery(<Host editor={(onClose) => <ReminderEditor open initialPersonId={4} onClose={onClose} onSuccess={noop} onError={noop} />} />);
    await screen.findByText('立即联系');
  };

  it('asks first with typed text, keeps the text when declined, and goes to the person once agreed', async () => {
    await openEditor();
    const notes = await typeInto('例如：问问近况，顺便约下次吃饭', '问问新工作');
    fireEvent.click(screen.getByText('立即联系'));
    expect(confirm).toHaveBeenCalledWith(QUESTION);
    expect(notes.value).toBe('问问新工作');
    expect(window.location.pathname + window.location.search).toBe('/reminders');
    confirm.mockReturnValue(true);
    fireEvent.click(screen.getByText('立即联系'));
    expect(window.location.pathname + window.location.search).toBe('/persons?person=4');
    await waitFor(() => expect(screen.queryByPlaceholderText('例如：问问近况，顺便约下次吃饭')).toBeNull());
  });

  it('goes to the person without a question when nothing was typed', async () => {
    await openEditor();
    fireEvent.click(screen.getByText('立即联系'));
    expect(confirm).not.toHaveBeenCalled();
    expect(window.location.pathname + window.location.search).toBe('/persons?person=4');
  });
});
