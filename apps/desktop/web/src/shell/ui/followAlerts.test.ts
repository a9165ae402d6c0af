import { afterEach, describe, expect, it, vi } from 'vitest';
import { followAlerts } from './followAlerts';

afterEach(() => {
  document.body.innerHTML = '';
  delete (HTMLElement.prototype as { scrollIntoView?: unknown }).scrollIntoView;
});

async function settle(): Promise<void> {
  await new Promise((resolve) => setTimeout(resolve, 0));
}

describe('followAlerts', () => {
  it('brings an alert into view when it appears or its text changes, and nothing else', async () => {
    const seen: string[] = [];
    Object.defineProperty(HTMLElement.prototype, 'scrollIntoView', {
      configurable: true,
      value: vi.fn(function (this: HTMLElement) {
        seen.push(this.textContent ?? '');
      }),
    });
    const panel = document.createElement('div');
    document.body.appendChild(panel);
    const stop = followAlerts(panel);
    const note = document.createElement('p');
    note.textContent = '已保存';
    panel.appendChild(note);
    await settle();
    expect(seen).toEqual([]);
    const wrapper = document.createElement('div');
    wrapper.innerHTML = '<p role="alert">请填写姓名。</p>';
    panel.appendChild(wrapper);
    await settle();
    const alert = wrapper.firstChild as HTMLElement;
    (alert.firstChild as Text).nodeValue = '名称不能为空。';
    await settle();
    expect(seen).toEqual(['请填写姓名。', '名称不能为空。']);
    stop();
    alert.textContent = '再次失败';
    await settle();
    expect(seen).toHaveLength(2);
  });
});
