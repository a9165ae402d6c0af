import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { Moon, Palette, Sun } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { languageCodeOf, switchLanguage, type LanguageCode } from '../../../shell/i18n/language';
import { applyTheme, readInitialTheme, type Theme } from '../../../shell/theme/theme';
import { Modal } from '../../../shell/ui/Modal';
import type { WorkspaceStatus } from '../../../entities/workspace';
import { OpenWorkspaceDialog } from './OpenWorkspaceDialog';
import { SwitchWorkspaceDialog } from './SwitchWorkspaceDialog';
import { useSettingsWorkspace } from '../hooks/useSettingsWorkspace';
import { WorkspacePanel } from './WorkspacePanel';

export interface SettingsDialogProps {
  open: boolean;
  onClose: () => void;
  /** The status the main view keeps watching, so that a vanished workspace shows here too. */
  liveStatus?: WorkspaceStatus | null;
  /** Raised by one each time something outside asks for the switch dialog. */
  switchRequest?: number;
  /**
   * The update panel of the About section, given by the root; it reports when an update step
   * starts and ends, so that the dialog can refuse to close meanwhile.
   */
  updatePanel?: (onBusyChange: (busy: boolean) => void) => ReactNode;
}

/** Stays mounted while closed: its theme, status and messages live as long as the main view. */
export function SettingsDialog({ open, onClose, liveStatus = null, switchRequest = 0, updatePanel }: SettingsDialogProps): JSX.Element {
  const { i18n } = useTranslation();
  const language = languageCodeOf(i18n.language);
  const [theme, setTheme] = useState<Theme>(readInitialTheme);
  const [updateBusy, setUpdateBusy] = useState(false);
  const workspace = useSettingsWorkspace({ open, language, liveStatus });
  const { openSwitch } = workspace;

  useEffect(() => applyTheme(theme), [theme]);

  useEffect(() => {
    if (switchRequest > 0) openSwitch();
  }, [switchRequest, openSwitch]);

  // While an update step runs, the dialog refuses every way of closing it.
  const requestClose = useCallback(() => {
    if (!updateBusy) onClose();
  }, [updateBusy, onClose]);

  const themeButton = (value: Theme, label: string, Icon: typeof Sun): JSX.Element => (
    <button
      type="button"
      aria-pressed={theme === value}
      className={`theme-choice flex flex-1 items-center justify-center gap-2 rounded-xl border px-3 py-2.5 text-sm font-medium ${
        theme === value ? 'is-active' : ''
      }`}
      onClick={() => setTheme(value)}
    >
      <Icon size={16} aria-hidden="true" />
      <span>{label}</span>
    </button>
  );

  const languageButton = (code: LanguageCode, label: string): JSX.Element => (
    <button
      type="button"
      aria-pressed={language === code}
      className={`theme-choice flex-1 rounded-xl border px-3 py-2 text-sm font-medium ${language === code ? 'is-active' : ''}`}
      onClick={() => switchLanguage(code)}
    >
      {label}
    </button>
  );

  return (
    <>
      <Modal open={open} title="设置" onClose={requestClose} maxWidthClassName="max-w-4xl">
        <div className="flex flex-col gap-4">
          <div className="grid gap-4 lg:grid-cols-2">
            <section className="settings-surface p-4">
              <h3 className="flex items-center gap-2 text-sm font-semibold">
                <Palette size={16} aria-hidden="true" />
                <span>外观</span>
              </h3>
              <div className="mt-3 flex gap-2">
                {themeButton('light', '浅色', Sun)}
                {themeButton('dark', '深色', Moon)}
              </div>
              <hr className="my-4 border-paper-200" />
              <p className="text-xs text-ink-500">语言 / Language</p>
              <div className="mt-2 flex gap-2">
                {languageButton('zh-CN', '简体中文')}
                {languageButton('en', 'English')}
              </div>
            </section>
            <section className="settings-surface p-4">
              <h3 className="text-sm font-semibold">关于</h3>
              <p className="mt-3 font-semibold">羽笺</p>
              <p className="text-sm text-ink-500">本地优先的人际关系维护工具</p>
              {updatePanel?.(setUpdateBusy)}
            </section>
          </div>
          <WorkspacePanel workspace={workspace} />
        </div>
      </Modal>
      <SwitchWorkspaceDialog workspace={workspace} />
      <OpenWorkspaceDialog workspace={workspace} />
    </>
  );
}
