import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import { driveFileChooser } from '../../../test/fileChooser';
import type { ArchiveDto } from '../../../entities/records';
import { renderWithQuery as render } from '../../../test/renderWithQuery';
import { archiveDeleteQuestion, archiveNumberOf, ArchivesPage } from './ArchivesPage';

const UUID = '0b6f2a1e-93c4-4d3e-8f7a-5c2b1d0e9a88';

const fileArchive: ArchiveDto = {
  id: 8,
  person_id: 1,
  person_name: '甲',
  title: '名片.txt',
  archive_type: 'file',
  file_name: '名片.txt',
  stored_path: `attachments/${UUID}`,
  mime_type: 'text/plain',
  size_bytes: 1536,
  content_text: null,
  parse_status: 'pending',
  parse_error: null,
  parsed_summary: null,
  parsed_fields: null,
  parsed_at: null,
  applied_at: null,
  notes: null,
  created_at: '',
  updated_at: '',
};

afterEach(() => {
  window.history.replaceState(null, '', '/');
});

describe('ArchivesPage', { timeout: 20_000 }, () => {
  it.each([
    ['?archive=8', 8],
    ['?archive=0', null],
    ['?archive=x', null],
  ])('address %j selects %j', (search, number) => {
    expect(archiveNumberOf(search)).toBe(number);
  });

  it('lists with the filters, opens a file through the attachment route and deletes after the question', async () => {
    window.history.replaceState(null, '', '/archives?archive=8');
    const bridge = installFakeBridge({
      list_persons: { items: [{ id: 1, name: '甲' }], total: 1, limit: 200, offset: 0 },
      list_archives: { items: [fileArchive], total: 1, limit: 100, offset: 0 },
      get_archive: fileArchive,
      preview_archive: { archive_id: 8, preview_type: 'file', content: null, file_url: `attachments/${UUID}`, file_name: '名片.txt', mime_type: 'text/plain' },
      delete_archive: { data: null, persistence: 'committed', warnings: [] },
    });
    render(<ArchivesPage />);
    const card = await screen.findByTestId('archive-card');
    expect(card.textContent).toContain('甲 · 名片.txt · 1.5 KB');
    expect(within(screen.getByTestId('archive-detail')).getByText('「打开文件」在应用内显示该文件。')).toBeTruthy();
    expect(bridge.calls.find((call) => call.name === 'list_archives')?.args).toEqual({ query: { limit: 100 } });
    fireEvent.click(within(card).getByText('打开'));
    const frame = (await screen.findByTestId('archive-opened')).querySelector('iframe');
    expect(frame?.getAttribute('src')).toBe(`/attachments/${UUID}`);
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    fireEvent.click(within(card).getByText('删除'));
    await waitFor(() => expect(bridge.calls.some((call) => call.name === 'delete_archive')).toBe(true));
    expect(confirm).toHaveBeenCalledWith(archiveDeleteQuestion('名片.txt'));
    await waitFor(() => expect(screen.getByText('选择一个档案查看详情。')).toBeTruthy());
    confirm.mockRestore();
  });

  it('nests no control in a card: its title is the button that selects it', async () => {
    const other: ArchiveDto = { ...fileArchive, id: 9, title: '会议纪要', file_name: '纪要.txt' };
    installFakeBridge({
      list_persons: { items: [], total: 0, limit: 200, offset: 0 },
      list_archives: { items: [fileArchive, other], total: 2, limit: 100, offset: 0 },
      get_archive: other,
    });
    render(<ArchivesPage />);
    const cards = await screen.findAllByTestId('archive-card');
    for (const card of cards) {
      expect(card.getAttribute('role')).toBeNull();
      expect(card.querySelectorAll('button button, [role="button"]')).toHaveLength(0);
    }
    const title = within(cards[1] as HTMLElement).getByRole('button', { name: '会议纪要' });
    fireEvent.click(title);
    const detail = screen.getByTestId('archive-detail');
    expect(await within(detail).findByText('会议纪要')).toBeTruthy();
    expect(title.getAttribute('aria-current')).toBe('true');
  });

  it('shows a card’s long title and file name whole on hover', async () => {
    const name = `${'很长的文件名'.repeat(30)}2026年12月16日-v3.pdf`;
    const long: ArchiveDto = { ...fileArchive, title: `会议纪要${'很长'.repeat(60)}`, file_name: name };
    installFakeBridge({
      list_persons: { items: [], total: 0, limit: 200, offset: 0 },
      list_archives: { items: [long], total: 1, limit: 100, offset: 0 },
    });
    render(<ArchivesPage />);
    const card = await screen.findByTestId('archive-card');
    expect(within(card).getByTitle(name).textContent).toBe(name);
    expect(within(card).getByTitle(long.title).textContent).toBe(long.title);
  });

  it('asks for a person and a file before an upload', async () => {
    installFakeBridge({ list_persons: { items: [], total: 0, limit: 200, offset: 0 }, list_archives: { items: [], total: 0, limit: 100, offset: 0 } });
    render(<ArchivesPage />);
    fireEvent.click(screen.getByText('上传档案'));
    const field = await screen.findByRole('group', { name: '档案文件' });
    expect(field.textContent).toBe('选择文件未选择文件');
    expect((field.querySelector('input') as HTMLInputElement).hidden).toBe(true);
    fireEvent.click(await screen.findByText('上传'));
    expect((await screen.findAllByText('请选择人物和档案文件。')).length).toBeGreaterThan(0);
  });

  it('reads a file chosen again afresh: one that vanished before 上传 and was put back is kept once chosen again', async () => {
    const kept: ArchiveDto = { ...fileArchive, id: 14, title: '简历.pdf', file_name: '简历.pdf', mime_type: 'application/pdf' };
    const bridge = installFakeBridge({
      list_persons: { items: [{ id: 1, name: '甲' }], total: 1, limit: 200, offset: 0 },
      list_archives: { items: [], total: 0, limit: 100, offset: 0 },
      get_archive: kept,
      create_upload_archive: { data: kept, persistence: 'committed', warnings: [] },
    });
    // The chosen file gone from the disk: the web view cannot read it.
    const vanished = new File(['%PDF-1'], '简历.pdf', { type: 'application/pdf' });
    const readBlob = FileReader.prototype.readAsArrayBuffer;
    const read = vi.spyOn(FileReader.prototype, 'readAsArrayBuffer').mockImplementation(function (this: FileReader, blob: Blob) {
      if (blob !== vanished) return readBlob.call(this, blob);
      Object.defineProperty(this, 'error', { value: new DOMException('The object can not be found here.', 'NotFoundError') });
      this.onerror?.(new ProgressEvent('error') as ProgressEvent<FileReader>);
    });
    try {
      render(<ArchivesPage />);
      fireEvent.click(screen.getByText('上传档案'));
      const field = await screen.findByRole('group', { name: '档案文件' });
      const chooser = driveFileChooser(field.querySelector('input[type="file"]') as HTMLInputElement);
      const choose = (file: File): void => {
        chooser.choose(file);
        fireEvent.click(within(field).getByRole('button', { name: '选择文件' }));
      };
      fireEvent.change(await screen.findByLabelText('选择关联人物'), { target: { value: '1' } });
      choose(vanished);
      fireEvent.click(screen.getByText('上传'));
      await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('无法读取所选文件「简历.pdf」，它可能已被移动或删除。'));

      // Put back where it was, and chosen again from there.
      const putBack = new File([new Uint8Array([37, 80, 68, 70, 50])], '简历.pdf', { type: 'application/pdf' });
      choose(putBack);
      fireEvent.click(screen.getByText('上传'));
      await waitFor(() => expect(read).toHaveBeenCalledTimes(2));
      const which = new Map<unknown, string>([
        [vanished, 'the file that vanished'],
        [putBack, 'the file put back'],
      ]);
      expect(which.get(read.mock.calls[1]?.[0])).toBe('the file put back');
      await waitFor(() => expect(bridge.calls.some((call) => call.name === 'create_upload_archive')).toBe(true));
      const sent = bridge.calls.find((call) => call.name === 'create_upload_archive')?.args as { payload: { file_name: string; bytes: number[] } };
      expect(sent.payload.file_name).toBe('简历.pdf');
      expect(sent.payload.bytes).toEqual([37, 80, 68, 70, 50]);
      await waitFor(() => expect(screen.queryByRole('group', { name: '档案文件' })).toBeNull());
    } finally {
      read.mockRestore();
    }
  });

  it('downloads a file the window cannot show under its own name, and says where it was saved', async () => {
    const docx: ArchiveDto = { ...fileArchive, id: 9, title: '合同', file_name: '合同 v2.docx', mime_type: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document' };
    const bridge = installFakeBridge({
      list_persons: { items: [], total: 0, limit: 200, offset: 0 },
      list_archives: { items: [docx], total: 1, limit: 100, offset: 0 },
      get_archive: docx,
      open_workspace_in_finder: null,
    });
    const fetched = vi.fn(async () => new Response(new Blob([new Uint8Array([80, 75, 3, 4])])));
    vi.stubGlobal('fetch', fetched);
    const created = vi.fn(() => 'blob:quillory://app/0b6f2a1e');
    Object.assign(URL, { createObjectURL: created, revokeObjectURL: vi.fn() });
    const clicks: Array<{ href: string; download: string }> = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push({ href: this.href, download: this.download });
    });
    try {
      render(<ArchivesPage />);
      const card = await screen.findByTestId('archive-card');
      fireEvent.click(card);
      expect(await screen.findByText('该格式无法在应用内显示，「下载」会把它以原文件名保存到下载文件夹。')).toBeTruthy();
      // A file saved for another screen (a card's QR code) is not this screen's to report.
      bridge.emit('download-saved', { path: '/home/u/Downloads/qr.svg' });
      expect(screen.queryByTestId('download-saved')).toBeNull();
      fireEvent.click(within(card).getByText('下载'));
      await waitFor(() => expect(clicks).toHaveLength(1));
      expect(fetched).toHaveBeenCalledWith(`/attachments/${UUID}`);
      expect(clicks[0]?.download).toBe('合同 v2.docx');
      expect(clicks[0]?.href.startsWith('blob:')).toBe(true);
      expect(screen.queryByTestId('archive-opened')).toBeNull();

      bridge.emit('download-saved', { path: '/home/u/Downloads/合同 v2.docx' });
      const notice = await screen.findByTestId('download-saved');
      expect(notice.textContent).toContain('/home/u/Downloads/合同 v2.docx');
      fireEvent.click(within(notice).getByText('在文件管理器中显示'));
      await waitFor(() => expect(bridge.calls.find((call) => call.name === 'open_workspace_in_finder')?.args).toEqual({ path: '/home/u/Downloads' }));
    } finally {
      click.mockRestore();
      vi.unstubAllGlobals();
    }
  });

  it('opens a fresh upload dialog without the error of the last one', async () => {
    installFakeBridge({ list_persons: { items: [], total: 0, limit: 200, offset: 0 }, list_archives: { items: [], total: 0, limit: 100, offset: 0 } });
    render(<ArchivesPage />);
    fireEvent.click(screen.getByText('上传档案'));
    fireEvent.click(await screen.findByText('上传'));
    expect((await screen.findAllByText('请选择人物和档案文件。')).length).toBeGreaterThan(0);
    fireEvent.click(screen.getByText('取消'));
    await waitFor(() => expect(screen.getAllByText('上传档案')).toHaveLength(1));
    fireEvent.click(screen.getByText('上传档案'));
    await screen.findByText('上传');
    expect(screen.queryByText('请选择人物和档案文件。')).toBeNull();
  });
  it('creates a Markdown archive once a person, a title and a text are given, says why a save failed, and selects what it kept', async () => {
    const note: ArchiveDto = { ...fileArchive, id: 12, title: '会谈', archive_type: 'text', file_name: null, stored_path: null, content_text: '# 会谈' };
    let refuse = true;
    const bridge = installFakeBridge({
      list_persons: { items: [{ id: 1, name: '甲' }], total: 1, limit: 200, offset: 0 },
      list_archives: { items: [], total: 0, limit: 100, offset: 0 },
      get_archive: note,
      create_text_archive: () => {
        if (refuse) throw { code: 'invalid_input', message: '标题过长。', retryable: false };
        return { data: note, persistence: 'committed', warnings: [] };
      },
    });
    render(<ArchivesPage />);
    fireEvent.click(screen.getByText('创建 Markdown'));
    fireEvent.click(await screen.findByText('保存'));
    expect((await screen.findByRole('alert')).textContent).toBe('请选择人物，并填写标题和正文。');
    expect(bridge.calls.some((call) => call.name === 'create_text_archive')).toBe(false);

    fireEvent.change(await screen.findByLabelText('选择关联人物'), { target: { value: '1' } });
    fireEvent.change(screen.getByPlaceholderText('标题'), { target: { value: '会谈' } });
    fireEvent.change(screen.getByPlaceholderText('Markdown 正文'), { target: { value: '# 会谈' } });
    fireEvent.click(screen.getByText('保存'));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('标题过长。'));

    refuse = false;
    fireEvent.click(screen.getByText('保存'));
    await waitFor(() => expect(screen.queryByText('Markdown 正文', { selector: 'textarea' })).toBeNull());
    const sent = bridge.calls.filter((call) => call.name === 'create_text_archive').at(-1)?.args as { payload?: unknown } | undefined;
    expect(JSON.stringify(sent)).toContain('"person_id":1');
    expect(await within(screen.getByTestId('archive-detail')).findByText('会谈')).toBeTruthy();
  });
});
