import { act, fireEvent, render, screen } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FilterSelect } from './FilterSelect';

afterEach(async () => {
  await i18next.changeLanguage('zh-CN');
});

const options = (): Array<[string, string | null]> =>
  Array.from((screen.getByRole('combobox', { name: '状态' }) as HTMLSelectElement).options).map((option) => [option.value, option.textContent]);

describe('a list filter', () => {
  it('offers everything first, then each choice by its value, and hands on the value chosen', () => {
    const onChange = vi.fn();
    render(<FilterSelect label="状态" value="" onChange={onChange} allLabel="全部状态" choices={['见面', ['completed', '已完成']]} />);
    expect(options()).toEqual([
      ['', '全部状态'],
      ['见面', '见面'],
      ['completed', '已完成'],
    ]);
    fireEvent.change(screen.getByRole('combobox', { name: '状态' }), { target: { value: 'completed' } });
    expect(onChange).toHaveBeenCalledWith('completed');
  });

  it('shows its labels in English once the page switches, and keeps the values', async () => {
    render(<FilterSelect label="状态" value="" onChange={() => undefined} allLabel="全部状态" choices={[['completed', '已完成']]} />);
    await act(() => i18next.changeLanguage('en'));
    expect(options()).toEqual([
      ['', 'All statuses'],
      ['completed', expect.not.stringMatching(/[\u3400-\u9fff]/)],
    ]);
  });
});
