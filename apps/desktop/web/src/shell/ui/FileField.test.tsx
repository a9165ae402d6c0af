import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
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
    expect(within(field).getByText('简历.pdf').getAttribute('translate')).toBe('no');
  });
});
