import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../test/fakeBridge';
import type { ArchiveDto } from '../api/nativeShapes';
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
    expect(within(screen.getByTestId('archive-detail')).getByText('该档案为二进制文件，可点击打开查看或下载。')).toBeTruthy();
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

  it('asks for a person and a file before an upload', async () => {
    installFakeBridge({ list_persons: { items: [], total: 0, limit: 200, offset: 0 }, list_archives: { items: [], total: 0, limit: 100, offset: 0 } });
    render(<ArchivesPage />);
    fireEvent.click(screen.getByText('上传档案'));
    fireEvent.click(await screen.findByText('上传'));
    expect((await screen.findAllByText('请选择人物和档案文件。')).length).toBeGreaterThan(0);
  });
});
