import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ARCHIVE_FILE_UNREADABLE, downloadArchiveFile } from '../components/archiveFiles';
import { offerDownload } from './offerDownload';

let clicked: Array<{ href: string; download: string; attached: boolean }> = [];

beforeEach(() => {
  vi.useFakeTimers();
  clicked = [];
  URL.createObjectURL = vi.fn(() => 'blob:file-1');
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    clicked.push({ href: this.href, download: this.download, attached: document.body.contains(this) });
  });
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('a file offered for download', () => {
  it('is clicked once under its name, leaves no link behind, and lets go of its address after a while', () => {
    offerDownload(new Blob(['BEGIN:VCARD']), '名片.vcf');
    expect(clicked).toEqual([{ href: 'blob:file-1', download: '名片.vcf', attached: true }]);
    expect(document.querySelectorAll('a')).toHaveLength(0);
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(30_000);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:file-1');
  });
});

describe("an archive's file offered for download", () => {
  it.each([
    ['keeps its own name', '合同.pdf', '合同.pdf'],
    ['is named "attachment" without one', '', 'attachment'],
    ['is named "attachment" with none stored', null, 'attachment'],
  ])('%s', async (_name, fileName, saved) => {
    vi.stubGlobal('fetch', vi.fn(async () => new Response('data')));
    await downloadArchiveFile('/attachments/3', fileName);
    expect(clicked.map((click) => click.download)).toEqual([saved]);
  });

  it('says the file cannot be read, and offers nothing, when the read fails', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => new Response('', { status: 404 })));
    await expect(downloadArchiveFile('/attachments/3', '合同.pdf')).rejects.toThrow(ARCHIVE_FILE_UNREADABLE);
    expect(clicked).toEqual([]);
  });
});
