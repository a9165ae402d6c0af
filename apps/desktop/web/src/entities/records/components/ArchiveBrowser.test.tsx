import i18next from 'i18next';
import { afterEach, describe, expect, it } from 'vitest';
import { chineseLeft, renderInEnglish, stopEnglish } from '../../../test/inEnglish';
import { ArchiveBrowser } from './ArchiveBrowser';

afterEach(async () => {
  stopEnglish();
  document.body.innerHTML = '';
  await i18next.changeLanguage('zh-CN');
});

describe('the archive list in English', () => {
  it('says what kind an archive without a file is, and keeps a file name as written', async () => {
    const root = await renderInEnglish(
      <ArchiveBrowser
        archives={[
          { id: 1, title: '见面笔记', archive_type: 'text' },
          { id: 2, title: '合同', archive_type: 'file' },
          { id: 3, title: '照片', archive_type: 'file' },
        ]}
        selected={{ id: 3, title: '照片', archive_type: 'file', file_name: '聚会.png' }}
        preview={null}
        busy={false}
        onSelect={() => undefined}
        onEnlarge={() => undefined}
        onDelete={() => undefined}
        onDownload={() => undefined}
      />,
    );
    const kinds = Array.from(root.querySelectorAll('button')).map((button) => button.lastElementChild?.textContent);
    expect(kinds).toEqual(['Markdown archive', 'File archive', '聚会.png']);
    expect(chineseLeft(root)).toEqual([]);
  });
});
