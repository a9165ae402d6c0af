import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { renderWithQuery } from '../../../test/renderWithQuery';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import i18next from 'i18next';
import { installFakeBridge } from '../../../test/fakeBridge';
import { translateText } from '../../../shell/i18n/language';
import { errorText } from '../../../shell/ui/errorText';
import { attachmentUrl, uploadArchive } from '../api/archivesApi';
import type { ArchiveDto, ArchivePreview, PersonView } from '../api/nativeShapes';
import { ArchivePreviewView } from './ArchivePreviewView';
import { archiveStatusText, archiveSuggestionRows, formatFileSize, parsedFieldLabel, parseStatusLabel } from './archiveTexts';
import { PersonArchivePanel } from './PersonArchivePanel';

const UUID = '0b6f2a1e-93c4-4d3e-8f7a-5c2b1d0e9a88';

function archive(extra: Partial<ArchiveDto> = {}): ArchiveDto {
  return {
    id: 21,
    person_id: 1,
    person_name: '甲',
    title: '简历',
    archive_type: 'text',
    file_name: null,
    stored_path: null,
    mime_type: null,
    size_bytes: null,
    content_text: '正文',
    parse_status: 'pending',
    parse_error: null,
    parsed_summary: null,
    parsed_fields: null,
    parsed_at: null,
    applied_at: null,
    notes: null,
    created_at: '2026-01-01T00:00:00Z',
    updated_at: '2026-01-01T00:00:00Z',
    ...extra,
  };
}

const person = { id: 1, name: '甲', phone: '139', notes: '旧备注', city: null, organization: { id: 4, name: '某公司' } } as unknown as PersonView;

describe('archive texts', () => {
  it.each([
    [null, '无文件'],
    [undefined, '无文件'],
    [0, '无文件'],
    [1, '1 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1_048_575, '1024.0 KB'],
    [1_048_576, '1.0 MB'],
    [26_214_400, '25.0 MB'],
  ])('%j bytes read %j', (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });

  it.each([
    ['parsed', '已解析'],
    ['failed', '解析失败'],
    ['pending', '待解析'],
    [null, '待解析'],
  ])('parse status %j reads %s', (status, label) => {
    expect(parseStatusLabel(status)).toBe(label);
  });

  it.each([
    ['title', '职位 / 身份'],
    ['tag_suggestions', '标签建议'],
    ['hobby', 'hobby'],
  ])('parsed field %s reads %s', (key, label) => {
    expect(parsedFieldLabel(key)).toBe(label);
  });

  it.each([
    ['parsed', '2026-01-02T00:00:00Z', '已解析并应用过，可重新选择字段应用。'],
    ['parsed', null, '已解析，可选择字段应用到人物档案。'],
    ['failed', null, '解析失败，请查看错误或换一个文件。'],
    ['pending', null, '尚未解析。'],
  ])('an archive %s and applied at %j says %s', (status, appliedAt, text) => {
    expect(archiveStatusText({ parse_status: status, applied_at: appliedAt })).toBe(text);
  });

  it('says that a parse without suggestions leaves nothing to apply', () => {
    expect(archiveStatusText({ parse_status: 'parsed', applied_at: null }, false)).toBe('已解析，没有可应用到人物档案的字段。');
  });

  it('offers each suggestion the apply can write beside the current value, the notes row showing the value an apply writes', () => {
    const rows = archiveSuggestionRows(
      archive({
        parsed_summary: '一段摘要',
        parsed_fields: { phone: '', city: '杭州', organization: '新公司', notes: '写入的备注', email: 3, title: '   ', tag_suggestions: ['投资', '校友'] },
      }),
      person,
    );
    // No organization row (the apply writes none) and no blank one (it would write nothing).
    expect(rows).toEqual([
      { key: 'city', label: '城市', current: '', value: '杭州' },
      { key: 'notes', label: '备注', current: '旧备注', value: '写入的备注' },
      { key: 'tags', label: '标签建议', current: '', value: '投资，校友' },
    ]);
  });

  it.each([
    ['no parsed fields', archive({ parsed_summary: '摘要' })],
    ['parsed fields that are no object', archive({ parsed_fields: ['phone'] })],
    ['a summary without notes', archive({ parsed_summary: '摘要', parsed_fields: { phone: '' } })],
  ])('gives no rows for %s', (_, given) => {
    expect(archiveSuggestionRows(given, person)).toEqual([]);
  });
});

describe('attachmentUrl', () => {
  it.each([
    [`attachments/${UUID}`, `/attachments/${UUID}`],
    [`attachments/${UUID.toUpperCase()}`, null],
    [`attachments/../${UUID}`, null],
    [`/attachments/${UUID}`, null],
    [`attachments/${UUID}/x`, null],
    ['https://example.com/a.pdf', null],
    ['javascript:alert(1)', null],
    [null, null],
  ])('%j is read at %j', (stored, url) => {
    expect(attachmentUrl(stored)).toBe(url);
  });
});

const HOSTILE = '<img src=x onerror="window.hacked=1"><script>window.hacked=2</script><b>粗体</b><iframe src="https://example.com"></iframe>';

function preview(extra: Partial<ArchivePreview>): ArchivePreview {
  return { archive_id: 21, preview_type: 'text', content: null, file_url: null, file_name: null, mime_type: null, ...extra };
}

describe('ArchivePreviewView', () => {
  // The page list of a PDF is read from the shell; here it never answers.
  beforeEach(() => {
    vi.stubGlobal('fetch', vi.fn(() => new Promise(() => undefined)));
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it.each(['html', 'markdown', 'text', 'file', 'pdf', ''])('a %j preview shows markup as text and never as elements', (type) => {
    for (const fullHeight of [false, true]) {
      const { container, unmount } = render(<ArchivePreviewView preview={preview({ preview_type: type, content: HOSTILE, file_url: 'attachments/../../etc/passwd' })} fullHeight={fullHeight} />);
      expect(container.querySelector('img, script, b, iframe')).toBeNull();
      if (['html', 'markdown', 'text'].includes(type)) expect(screen.getByTestId('archive-preview-text').textContent).toBe(HOSTILE);
      else expect(screen.getByText('该格式无法在应用内显示，可下载到下载文件夹后用其他程序打开。')).toBeTruthy();
      unmount();
    }
    expect((window as unknown as { hacked?: number }).hacked).toBeUndefined();
  });

  it.each([
    ['pdf', null, null, false, 0, true, null],
    ['file', null, null, false, 0, false, null],
    ['file', 'image/png', null, true, 1, false, '原文件'],
    ['file', 'text/html', 'x\u202Egpj.html', true, 1, false, 'x⟦RLO⟧gpj.html'],
    // An uploaded PDF shows its pages, by its type or by its name, in the small form too, as
    // images the shell draws: never in a frame.
    ['file', 'application/pdf', 'cv.pdf', false, 0, true, null],
    ['file', '', 'CV.PDF', true, 0, true, null],
    ['file', 'text/html', 'x.pdf', true, 0, true, null],
  ])('a %s (%j, %j) in the large form %s: %i sandboxed frames, pages drawn %s', (type, mime, name, fullHeight, frames, pages, title) => {
    const { container } = render(
      <ArchivePreviewView preview={preview({ preview_type: type, mime_type: mime, file_name: name, file_url: `attachments/${UUID}` })} fullHeight={fullHeight} />,
    );
    const found = container.querySelectorAll('iframe');
    expect(found).toHaveLength(frames);
    for (const frame of Array.from(found)) {
      expect(frame.getAttribute('src')).toBe(`/attachments/${UUID}`);
      expect(frame.getAttribute('title')).toBe(title);
      // Nothing allowed: no script, no reach into the window, no popup.
      expect(frame.getAttribute('sandbox')).toBe('');
    }
    expect(container.querySelector('[data-testid="archive-pdf-pages"]') !== null).toBe(pages);
  });

  it.each([
    ['text/plain', true, null],
    ['image/PNG', true, null],
    ['application/msword', true, '该格式无法在应用内显示，可下载到下载文件夹后用其他程序打开。'],
    // Types the route hands over as a download: the offer, never an empty frame.
    ['image/svg+xml', true, '该格式无法在应用内显示，可下载到下载文件夹后用其他程序打开。'],
    ['video/quicktime', true, '该格式无法在应用内显示，可下载到下载文件夹后用其他程序打开。'],
    ['audio/flac', false, '该格式无法在应用内显示，可下载到下载文件夹后用其他程序打开。'],
    [null, true, '该格式无法在应用内显示，可下载到下载文件夹后用其他程序打开。'],
    ['text/plain', false, '「大屏」在应用内显示该文件。'],
  ])('a %j file in the large form %s says what its buttons do: %j', (mime, fullHeight, text) => {
    const onDownload = vi.fn();
    render(<ArchivePreviewView preview={preview({ preview_type: 'file', mime_type: mime, file_url: `attachments/${UUID}` })} fullHeight={fullHeight} onDownload={onDownload} />);
    if (text === null) {
      expect(screen.queryByText('下载到下载文件夹')).toBeNull();
    } else {
      expect(document.querySelector('iframe')).toBeNull();
      expect(screen.getByText(text)).toBeTruthy();
      fireEvent.click(screen.getByText('下载到下载文件夹'));
      expect(onDownload).toHaveBeenCalledTimes(1);
    }
  });

  it.each([
    ['pdf', null, 'cv.pdf'],
    ['file', 'application/pdf', null],
    ['file', '', 'SCAN.PDF'],
  ])('a %s (%j, %j) offers the download beside its drawn pages, in both forms', (type, mime, name) => {
    for (const fullHeight of [false, true]) {
      const onDownload = vi.fn();
      const { container, unmount } = render(
        <ArchivePreviewView preview={preview({ preview_type: type, mime_type: mime, file_name: name, file_url: `attachments/${UUID}` })} fullHeight={fullHeight} onDownload={onDownload} />,
      );
      expect(container.querySelector('[data-testid="archive-pdf-pages"]')).not.toBeNull();
      expect(container.querySelector('iframe')).toBeNull();
      fireEvent.click(screen.getByText('下载到下载文件夹'));
      expect(onDownload).toHaveBeenCalledTimes(1);
      unmount();
    }
  });

  it('shows an empty text as such', () => {
    render(<ArchivePreviewView preview={preview({ preview_type: 'markdown', content: '' })} />);
    expect(screen.getByText('暂无内容。')).toBeTruthy();
  });
});

describe('uploadArchive', { timeout: 20_000 }, () => {
  it.each([
    ['an empty file', 0],
    ['a file over 25 MiB', 25 * 1024 * 1024 + 1],
  ])('refuses %s by its size, before reading a byte or calling the bridge', async (_label, size) => {
    const bridge = installFakeBridge({});
    const file = new File(['x'], 'big.bin');
    Object.defineProperty(file, 'size', { value: size });
    const read = vi.spyOn(FileReader.prototype, 'readAsArrayBuffer');
    await expect(uploadArchive({ person_id: 1, file })).rejects.toThrow('附件必须大于 0 字节且不超过 25 MiB。');
    expect(read).not.toHaveBeenCalled();
    expect(bridge.calls).toHaveLength(0);
    read.mockRestore();
  });

  it.each([
    ['zh-CN', '无法读取所选文件「简历 2024.pdf」，它可能已被移动或删除。'],
    ['en', 'Could not read the chosen file “简历 2024.pdf”; it may have been moved or deleted.'],
  ] as const)('refuses a chosen file gone from the disk in the page’s words, naming it (%s)', async (language, shown) => {
    const bridge = installFakeBridge({});
    // What the web view does with a file deleted after it was chosen.
    const read = vi.spyOn(FileReader.prototype, 'readAsArrayBuffer').mockImplementation(function (this: FileReader) {
      Object.defineProperty(this, 'error', { value: new DOMException('The object can not be found here.', 'NotFoundError') });
      this.onerror?.(new ProgressEvent('error') as ProgressEvent<FileReader>);
    });
    try {
      await i18next.changeLanguage(language);
      const failure: unknown = await uploadArchive({ person_id: 1, file: new File(['x'], '简历 2024.pdf') }).catch((error: unknown) => error);
      expect(translateText(errorText(failure))).toBe(shown);
      expect(bridge.calls).toHaveLength(0);
    } finally {
      read.mockRestore();
      await i18next.changeLanguage('zh-CN');
    }
  });

  it('refuses outside the desktop shell', async () => {
    await expect(uploadArchive({ person_id: 1, file: new File(['x'], 'a.txt') })).rejects.toThrow('附件归档需要在羽笺桌面应用中运行。');
  });

  it('sends every byte, the name and the type, and leaves out what is not given', async () => {
    const bridge = installFakeBridge({ create_upload_archive: { data: archive({ archive_type: 'file' }), persistence: 'committed', warnings: [] } });
    await uploadArchive({ person_id: 3, file: new File([new Uint8Array([0, 255, 10])], 'a.bin') });
    await uploadArchive({ person_id: 3, title: 'T', notes: 'N', file: new File(['hi'], 'a.txt', { type: 'text/plain' }) });
    expect(bridge.calls.map((call) => call.args)).toEqual([
      { payload: { person_id: 3, file_name: 'a.bin', bytes: [0, 255, 10] } },
      { payload: { person_id: 3, title: 'T', notes: 'N', file_name: 'a.txt', mime_type: 'text/plain', bytes: [104, 105] } },
    ]);
  });
});

describe('PersonArchivePanel', { timeout: 20_000 }, () => {
  it('shows an empty panel with its actions off', async () => {
    installFakeBridge({ get_person: person });
    renderWithQuery(<PersonArchivePanel personId={1} archives={[]} onRefresh={vi.fn()} />);
    expect(screen.getByText('暂无人物资料。')).toBeTruthy();
    expect(screen.getByText('选择资料查看内容。')).toBeTruthy();
    expect((screen.getByText('解析').closest('button') as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByText('应用勾选') as HTMLButtonElement).disabled).toBe(true);
  });

  it('reads the selected archive, offers its rows, refuses an empty choice and applies the checked keys', async () => {
    let stored = archive({ parse_status: 'parsed', parsed_fields: { city: '杭州', notes: '新备注', tag_suggestions: ['x'] } });
    const bridge = installFakeBridge({
      get_person: person,
      get_archive: () => stored,
      preview_archive: preview({ content: '正文' }),
      apply_archive_to_person: () => {
        stored = { ...stored, applied_at: '2026-02-01T00:00:00Z' };
        return { data: { archive: stored, applied_fields: ['notes'], skipped_fields: ['city'] }, persistence: 'committed', warnings: [] };
      },
    });
    const onRefresh = vi.fn(async () => undefined);
    const { client } = renderWithQuery(<PersonArchivePanel personId={1} archives={[{ id: 21, title: '简历', archive_type: 'text' }]} onRefresh={onRefresh} />);
    expect(await screen.findByText('新备注')).toBeTruthy();
    // Every read has answered before the first click.
    await waitFor(() => expect(client.isFetching()).toBe(0));
    expect(screen.getByText('已解析，可选择字段应用到人物档案。')).toBeTruthy();
    expect(screen.getAllByTestId('archive-suggestion-row')).toHaveLength(3);
    expect((screen.getByLabelText('标签建议') as HTMLInputElement).disabled).toBe(true);
    fireEvent.click(screen.getByLabelText('城市'));
    fireEvent.click(screen.getByLabelText('备注'));
    fireEvent.click(screen.getByText('应用勾选'));
    expect(screen.getByText('请选择要应用的字段。')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('备注'));
    fireEvent.click(screen.getByText('应用勾选'));
    await waitFor(() => expect(screen.getByText('已解析并应用过，可重新选择字段应用。')).toBeTruthy());
    expect(bridge.calls.find((call) => call.name === 'apply_archive_to_person')?.args).toEqual({
      id: 21,
      payload: { selected_fields: ['notes'], overwrite: false },
    });
    expect(onRefresh).toHaveBeenCalledTimes(1);
    // What the apply passed over is reported.
    expect(screen.getByTestId('apply-report').textContent).toBe('已应用：备注未应用（已有内容或无法写入）：城市');
  });

  it('keeps the ticks whatever answer arrives late: the archive, the person, or a refresh', async () => {
    const stored = archive({ parse_status: 'parsed', parsed_fields: { city: '杭州', notes: '新备注', phone: '138' } });
    let answerArchive: (value: unknown) => void = () => undefined;
    const lateArchive = new Promise((resolve) => {
      answerArchive = resolve;
    });
    let archiveCalls = 0;
    installFakeBridge({
      get_person: person,
      get_archive: () => {
        archiveCalls += 1;
        return archiveCalls === 1 ? stored : lateArchive;
      },
      preview_archive: preview({ content: '正文' }),
    });
    const { client } = renderWithQuery(<PersonArchivePanel personId={1} archives={[{ id: 21, title: '简历', archive_type: 'text' }]} onRefresh={vi.fn()} />);
    expect(await screen.findByText('新备注')).toBeTruthy();
    await waitFor(() => expect(client.isFetching()).toBe(0));
    fireEvent.click(screen.getByLabelText('城市'));
    // A change elsewhere reads everything again; the answers come after the next click.
    await act(async () => {
      void client.invalidateQueries();
    });
    fireEvent.click(screen.getByLabelText('手机'));
    // The late answer brings one more suggestion, which comes ticked.
    await act(async () => {
      answerArchive({ ...stored, parsed_fields: { city: '杭州', notes: '新备注', phone: '138', email: 'a@b.c' } });
      await lateArchive;
    });
    await waitFor(() => expect(client.isFetching()).toBe(0));
    expect((await screen.findByLabelText('邮箱') as HTMLInputElement).checked).toBe(true);
    expect((screen.getByLabelText('城市') as HTMLInputElement).checked).toBe(false);
    expect((screen.getByLabelText('手机') as HTMLInputElement).checked).toBe(false);
    expect((screen.getByLabelText('备注') as HTMLInputElement).checked).toBe(true);
  });

  it('opens a fresh upload dialog without the error of a refused upload', async () => {
    installFakeBridge({ get_person: person });
    renderWithQuery(<PersonArchivePanel personId={1} archives={[]} onRefresh={vi.fn()} />);
    fireEvent.click(screen.getByText('上传'));
    fireEvent.click(await screen.findByText('保存'));
    expect(await screen.findAllByText('请选择档案文件。')).not.toHaveLength(0);
    fireEvent.click(screen.getByText('取消'));
    fireEvent.click(screen.getByText('上传'));
    await waitFor(() => expect(screen.queryByText('请选择档案文件。')).toBeNull());
  });

  it('keeps the ticked fields when the person is read after they were ticked', async () => {
    const stored = archive({ parse_status: 'parsed', parsed_fields: { city: '杭州', notes: '新备注' } });
    let answerPerson: (value: unknown) => void = () => undefined;
    const personAnswer = new Promise((resolve) => {
      answerPerson = resolve;
    });
    installFakeBridge({ get_person: () => personAnswer, get_archive: stored, preview_archive: preview({ content: '正文' }) });
    renderWithQuery(<PersonArchivePanel personId={1} archives={[{ id: 21, title: '简历', archive_type: 'text' }]} onRefresh={vi.fn()} />);
    expect(await screen.findByText('新备注')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('城市'));
    fireEvent.click(screen.getByLabelText('备注'));
    await act(async () => {
      answerPerson(person);
      await personAnswer;
    });
    expect((screen.getByLabelText('城市') as HTMLInputElement).checked).toBe(false);
    fireEvent.click(screen.getByText('应用勾选'));
    expect(screen.getByText('请选择要应用的字段。')).toBeTruthy();
  });
  it('keeps the delete question while the delete runs and shows its failure inside it', async () => {
    let refuse: (reason: unknown) => void = () => undefined;
    const answer = new Promise((_resolve, reject) => {
      refuse = reject;
    });
    const bridge = installFakeBridge({ get_person: person, get_archive: archive(), preview_archive: preview({ content: '正文' }), delete_archive: () => answer });
    renderWithQuery(<PersonArchivePanel personId={1} archives={[{ id: 21, title: '简历', archive_type: 'text' }]} onRefresh={vi.fn()} />);
    fireEvent.click(await screen.findByText('删除'));
    const question = await screen.findByRole('dialog', { name: '删除人物资料' });
    fireEvent.click(within(question).getByText('确认删除'));
    await waitFor(() => expect(bridge.calls.some((call) => call.name === 'delete_archive')).toBe(true));
    expect(within(question).getByText('正在删除')).toBeTruthy();
    expect((within(question).getByText('取消') as HTMLButtonElement).disabled).toBe(true);
    act(() => {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    });
    expect(screen.getByRole('dialog', { name: '删除人物资料' })).toBe(question);
    await act(async () => {
      refuse({ code: 'io', message: '附件文件无法删除。', retryable: false });
      await answer.catch(() => undefined);
    });
    expect(await within(question).findByText('附件文件无法删除。')).toBeTruthy();
    expect((within(question).getByText('取消') as HTMLButtonElement).disabled).toBe(false);
  });
});
