import { act, render } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { FormDialog } from '../ui/FormDialog';
import { reportPageState } from './pageStateReport';

let stop: () => void = () => undefined;

afterEach(() => {
  stop();
  stop = () => undefined;
});

function Editor({ open, unsaved }: { open: boolean; unsaved: boolean }): JSX.Element {
  return <FormDialog open={open} title="编辑" onClose={() => undefined} onSubmit={() => undefined} submitLabel="保存" unsaved={unsaved} />;
}

describe('reportPageState', () => {
  it('tells the window the language and whether an open editor holds unsaved text, at each change only', async () => {
    const bridge = installFakeBridge();
    const reportState = vi.fn();
    bridge.reportState = reportState;
    stop = reportPageState();
    expect(reportState.mock.calls).toEqual([[{ language: 'zh-CN', unsaved: false }]]);

    const shown = render(<Editor open unsaved={false} />);
    shown.rerender(<Editor open unsaved />);
    shown.rerender(<Editor open unsaved />);
    await act(async () => {
      await i18next.changeLanguage('en');
    });
    // A closed editor's text is gone with it.
    shown.rerender(<Editor open={false} unsaved />);
    shown.rerender(<Editor open unsaved />);
    shown.unmount();
    expect(reportState.mock.calls.map(([state]) => state)).toEqual([
      { language: 'zh-CN', unsaved: false },
      { language: 'zh-CN', unsaved: true },
      { language: 'en', unsaved: true },
      { language: 'en', unsaved: false },
      { language: 'en', unsaved: true },
      { language: 'en', unsaved: false },
    ]);
  });

  it('counts two editors with unsaved text as one until both let it go', () => {
    const bridge = installFakeBridge();
    const reportState = vi.fn();
    bridge.reportState = reportState;
    stop = reportPageState();
    const first = render(<Editor open unsaved />);
    const second = render(<Editor open unsaved />);
    first.unmount();
    expect(reportState.mock.calls.at(-1)?.[0]).toEqual({ language: 'zh-CN', unsaved: true });
    second.unmount();
    expect(reportState.mock.calls.at(-1)?.[0]).toEqual({ language: 'zh-CN', unsaved: false });
  });
});
