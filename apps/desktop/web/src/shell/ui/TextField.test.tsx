import { useState } from 'react';
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { TextField, type TextFieldProps } from './TextField';

function Bound(props: Omit<TextFieldProps, 'value' | 'onChange'> & { initial?: string }): JSX.Element {
  const { initial = '', ...rest } = props;
  const [value, setValue] = useState(initial);
  return (
    <>
      <TextField {...rest} value={value} onChange={setValue} />
      <output data-testid="bound">{value}</output>
    </>
  );
}

describe('TextField', () => {
  it.each([
    ['a one-line field', false, 'INPUT'],
    ['a text area', true, 'TEXTAREA'],
  ])('binds %s to its text both ways', (_label, multiline, tag) => {
    render(<Bound label="名称 *" initial="旧名" multiline={multiline} />);
    const field = screen.getByLabelText('名称 *') as HTMLInputElement | HTMLTextAreaElement;
    expect(field.tagName).toBe(tag);
    expect(field.value).toBe('旧名');
    fireEvent.change(field, { target: { value: '新名' } });
    expect(screen.getByTestId('bound').textContent).toBe('新名');
    expect(field.value).toBe('新名');
  });

  it('keeps the label wrapping its field, named by the label alone while a hint and an error describe it', () => {
    render(<Bound label="网站" hint="以 https:// 开头" error="网址格式不对。" />);
    const field = screen.getByLabelText('网站');
    expect(field.closest('label')?.querySelector('input')).toBe(field);
    const described = (field.getAttribute('aria-describedby') ?? '').split(' ').map((id) => document.getElementById(id)?.textContent);
    expect(described).toEqual(['以 https:// 开头', '网址格式不对。']);
    expect(field.getAttribute('aria-invalid')).toBe('true');
  });

  it('is not marked invalid, nor described, without a hint or an error', () => {
    render(<Bound label="城市" error="" />);
    const field = screen.getByLabelText('城市');
    expect(field.hasAttribute('aria-describedby')).toBe(false);
    expect(field.hasAttribute('aria-invalid')).toBe(false);
  });

  it.each([
    ['regular', false, 'block', 'mb-1.5 block text-sm font-medium text-ink-700', 'app-input w-full'],
    ['tight', true, 'flex flex-col gap-1 text-sm', 'font-medium text-ink-700', 'app-input'],
  ])('wears the classes of the %s forms', (_label, tight, field, label, control) => {
    render(<Bound label="备注" tight={tight} className="sm:col-span-2" inputClassName="!h-auto !py-2" multiline rows={4} />);
    const input = screen.getByLabelText('备注');
    expect(input.closest('label')?.className).toBe(`${field} sm:col-span-2`);
    expect(screen.getByText('备注').className).toBe(label);
    expect(input.className).toBe(`${control} !h-auto !py-2`);
    expect(input.getAttribute('rows')).toBe('4');
  });

  it('takes the id it is given, so that another control can point at it', () => {
    render(<Bound label="标题" id="reminder-title" name="reminder-title" />);
    const field = screen.getByLabelText('标题');
    expect(field.id).toBe('reminder-title');
    expect(field.getAttribute('name')).toBe('reminder-title');
  });

  it('passes read only on to its field', () => {
    render(<TextField label="名称" value="固定" readOnly onChange={() => undefined} />);
    expect((screen.getByLabelText('名称') as HTMLInputElement).readOnly).toBe(true);
  });
});
