import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { pushModal, removeModal } from '../ui/modalStack';
import { buildShortcutMap, keyTextOf, type ShortcutHandlers } from './shortcutMap';
import { useKeyboardShortcuts } from './useKeyboardShortcuts';

describe('keyTextOf', () => {
  it.each([
    [{ key: 'n' }, 'n'],
    [{ key: 'N', shiftKey: true }, 'shift+n'],
    [{ key: 'n', ctrlKey: true }, 'mod+n'],
    [{ key: 'N', ctrlKey: true, shiftKey: true }, 'mod+n'],
    [{ key: 'K', metaKey: true, shiftKey: true }, 'mod+k'],
    [{ key: 'k', ctrlKey: true }, 'mod+k'],
    [{ key: 'n', altKey: true }, 'n'],
    [{ key: 'Escape' }, 'escape'],
    [{ key: '3' }, '3'],
  ])('%j → %s', (event, text) => {
    expect(keyTextOf({ ctrlKey: false, metaKey: false, shiftKey: false, ...event })).toBe(text);
  });
});

function handlers(): Required<ShortcutHandlers> {
  return {
    onNewPerson: vi.fn(),
    onNewInteraction: vi.fn(),
    onNewReminder: vi.fn(),
    onSearch: vi.fn(),
    onEscape: vi.fn(),
    onNavigate: vi.fn(),
  };
}

function Listener({ map }: { map: ReturnType<typeof buildShortcutMap> }): JSX.Element {
  useKeyboardShortcuts(map);
  return (
    <div>
      <input aria-label="text" />
      <textarea aria-label="area" />
      <select aria-label="list">
        <option>a</option>
      </select>
      <div contentEditable suppressContentEditableWarning aria-label="editable">
        <span>inner</span>
      </div>
      <button type="button">button</button>
    </div>
  );
}

function press(target: EventTarget, init: KeyboardEventInit): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

describe('shortcuts', () => {
  it('maps only the handlers that are given', () => {
    expect([...buildShortcutMap({ onSearch: vi.fn() }).keys()]).toEqual(['mod+k']);
    expect([...buildShortcutMap(handlers()).keys()]).toEqual(['n', 'i', 'r', 'mod+k', 'escape', '1', '2', '3', '4', '5']);
  });

  it.each([
    [{ key: 'n' }, 'onNewPerson', undefined],
    [{ key: 'n', altKey: true }, 'onNewPerson', undefined],
    [{ key: 'i' }, 'onNewInteraction', undefined],
    [{ key: 'r' }, 'onNewReminder', undefined],
    [{ key: 'k', ctrlKey: true }, 'onSearch', undefined],
    [{ key: 'K', ctrlKey: true, shiftKey: true }, 'onSearch', undefined],
    [{ key: 'k', metaKey: true }, 'onSearch', undefined],
    [{ key: 'Escape' }, 'onEscape', undefined],
    [{ key: '1' }, 'onNavigate', 'today'],
    [{ key: '2' }, 'onNavigate', 'persons'],
    [{ key: '3', code: 'Numpad3' }, 'onNavigate', 'graph'],
    [{ key: '4' }, 'onNavigate', 'interactions'],
    [{ key: '5' }, 'onNavigate', 'profile'],
  ] as const)('%j runs %s', (init, handler, argument) => {
    const all = handlers();
    render(<Listener map={buildShortcutMap(all)} />);
    const event = press(document.body, init);
    expect(all[handler]).toHaveBeenCalledTimes(1);
    if (argument !== undefined) expect(all.onNavigate).toHaveBeenCalledWith(argument);
    expect(event.defaultPrevented).toBe(true);
  });

  it.each([[{ key: 'N', shiftKey: true }], [{ key: 'n', ctrlKey: true }], [{ key: 'N', ctrlKey: true, shiftKey: true }], [{ key: 'x' }]])(
    '%j runs nothing and keeps its default',
    (init) => {
      const all = handlers();
      render(<Listener map={buildShortcutMap(all)} />);
      const event = press(document.body, init);
      for (const handler of Object.values(all)) expect(handler).not.toHaveBeenCalled();
      expect(event.defaultPrevented).toBe(false);
    },
  );

  it.each(['text', 'area', 'list', 'editable'])('typing in %s fires nothing, Escape included', (label) => {
    const all = handlers();
    const { getByLabelText } = render(<Listener map={buildShortcutMap(all)} />);
    const field = getByLabelText(label);
    const target = label === 'editable' ? (field.firstElementChild ?? field) : field;
    press(target, { key: 'n' });
    press(target, { key: 'Escape' });
    expect(all.onNewPerson).not.toHaveBeenCalled();
    expect(all.onEscape).not.toHaveBeenCalled();
  });

  it('a focused button does not count as typing', () => {
    const all = handlers();
    const { getByText } = render(<Listener map={buildShortcutMap(all)} />);
    press(getByText('button'), { key: 'n' });
    expect(all.onNewPerson).toHaveBeenCalledTimes(1);
  });

  it('while a dialog is open the single keys do nothing and keep their default; Ctrl+K and Escape still reach their handlers', () => {
    const all = handlers();
    render(<Listener map={buildShortcutMap(all)} />);
    pushModal('quick-log');
    try {
      for (const key of ['n', 'i', 'r', '1', '2', '3', '4', '5']) {
        expect(press(document.body, { key }).defaultPrevented, key).toBe(false);
      }
      for (const handler of [all.onNewPerson, all.onNewInteraction, all.onNewReminder, all.onNavigate]) {
        expect(handler).not.toHaveBeenCalled();
      }
      press(document.body, { key: 'k', ctrlKey: true });
      press(document.body, { key: 'Escape' });
      expect(all.onSearch).toHaveBeenCalledTimes(1);
      expect(all.onEscape).toHaveBeenCalledTimes(1);
    } finally {
      removeModal('quick-log');
    }
    press(document.body, { key: '5' });
    expect(all.onNavigate).toHaveBeenCalledWith('profile');
  });
});
