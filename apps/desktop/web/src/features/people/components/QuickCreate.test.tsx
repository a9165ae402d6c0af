import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { QuickCreate } from './QuickCreate';

function renderQuickCreate(create: (name: string) => Promise<void>) {
  const onError = vi.fn();
  render(<QuickCreate placeholder="快速创建标签" buttonLabel="创建并选择标签" emptyMessage="标签名称不能为空。" create={create} onError={onError} />);
  const field = screen.getByPlaceholderText('快速创建标签') as HTMLInputElement;
  const submit = async (text: string): Promise<void> => {
    fireEvent.change(field, { target: { value: text } });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '创建并选择标签' }));
    });
  };
  return { field, onError, submit };
}

describe('QuickCreate', () => {
  it('says a blank name is empty and creates nothing', async () => {
    const create = vi.fn(async () => undefined);
    const { onError, submit } = renderQuickCreate(create);
    await submit('   ');
    expect(create).not.toHaveBeenCalled();
    expect(onError).toHaveBeenCalledWith('标签名称不能为空。');
  });

  it('creates by the trimmed name and empties the field', async () => {
    const create = vi.fn(async () => undefined);
    const { field, onError, submit } = renderQuickCreate(create);
    await submit(' 同学 ');
    expect(create).toHaveBeenCalledWith('同学');
    expect(field.value).toBe('');
    expect(onError).not.toHaveBeenCalled();
  });

  it('keeps the typed name and reports why a creation failed', async () => {
    const create = vi.fn(async () => {
      throw { code: 'conflict', message: '标签已存在。', retryable: false };
    });
    const { field, onError, submit } = renderQuickCreate(create);
    await submit('同学');
    expect(onError).toHaveBeenCalledWith('标签已存在。');
    expect(field.value).toBe('同学');
  });
});
