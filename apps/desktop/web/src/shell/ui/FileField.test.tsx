import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { driveFileChooser } from '../../test/fileChooser';
import { FileField } from './FileField';

describe('FileField', () => {
  it('reads in the page’s words, opens the hidden input’s chooser from its button and shows the chosen file', () => {
    const onChange = vi.fn();
    const { rerender } = render(<FileField label="档案文件" accept=".pdf,.md" file={null} onChange={onChange} />);
    const field = screen.getByRole('group', { name: '档案文件' });
    const input = field.querySelector('input[type="file"]') as HTMLInputElement;
    expect(input.hidden).toBe(true);
    expect(input.accept).toBe('.pdf,.md');
    expect(within(field).getByText('未选择文件')).toBeTruthy();
    const opened = vi.spyOn(input, 'click').mockImplementation(() => undefined);
    fireEvent.click(within(field).getByRole('button', { name: '选择文件' }));
    expect(opened).toHaveBeenCalledTimes(1);
    const file = new File(['%PDF'], '简历.pdf', { type: 'application/pdf' });
    fireEvent.change(input, { target: { files: [file] } });
    expect(onChange).toHaveBeenCalledWith(file);
    rerender(<FileField label="档案文件" file={file} onChange={onChange} />);
    const shown = within(field).getByTitle('简历.pdf');
    expect(shown.textContent).toBe('简历.pdf');
    expect(shown.getAttribute('translate')).toBe('no');
  });

  it('keeps a long name’s end and extension in sight, the name whole on hover', () => {
    const name = `${'很长的文件名'.repeat(33)}终稿.pdf`;
    render(<FileField label="档案文件" file={new File(['x'], name)} onChange={vi.fn()} />);
    const shown = screen.getByTitle(name);
    expect(shown.textContent).toBe(name);
    const [start, end] = Array.from(shown.children) as HTMLElement[];
    // The start gives way with an ellipsis; the end does not, unless it is wider than the line.
    expect(start?.classList).toContain('truncate');
    expect(end?.classList).toContain('shrink-0');
    expect(end?.classList).toContain('max-w-full');
    expect(end?.textContent).toBe('很长的文件名终稿.pdf');
  });

  it('hands over a file chosen again from the same place afresh, each time it is chosen', () => {
    const onChange = vi.fn();
    render(<FileField label="档案文件" file={null} onChange={onChange} />);
    const field = screen.getByRole('group', { name: '档案文件' });
    const chooser = driveFileChooser(field.querySelector('input[type="file"]') as HTMLInputElement);
    const open = (): void => {
      fireEvent.click(within(field).getByRole('button', { name: '选择文件' }));
    };
    const first = new File(['v1'], '简历.pdf');
    chooser.choose(first);
    open();
    // The same path again: the file on the disk may have gone and come back since.
    const again = new File(['v2'], '简历.pdf');
    chooser.choose(again);
    open();
    const other = new File(['x'], '名片.png');
    chooser.choose(other);
    open();
    const which = new Map<unknown, string>([
      [first, 'the first'],
      [again, 'the same path again'],
      [other, 'another'],
    ]);
    expect(onChange.mock.calls.map(([file]) => which.get(file))).toEqual(['the first', 'the same path again', 'another']);
  });
});
