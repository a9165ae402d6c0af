import { CircleAlert, CircleCheck, Info, LoaderCircle, RefreshCw } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { ERROR_TEXTS, useUpdater } from '../hooks/useUpdater';
import { UpdateNotice } from './UpdateNotice';
import { UpdateOffer } from './UpdateOffer';

export interface UpdatePanelProps {
  onBusyChange?: (busy: boolean) => void;
}

/** Self-update in the About section: the version, the check, and the update on offer. */
export function UpdatePanel({ onBusyChange }: UpdatePanelProps): JSX.Element {
  const { t } = useTranslation();
  const updater = useUpdater(onBusyChange);
  const { versionText, status, errorKind, info, busy, checkForUpdates } = updater;

  return (
    <div className="mt-4 border-t border-paper-200 pt-4" data-testid="update-panel">
      <div className="flex items-center justify-between gap-3">
        <div className="min-w-0">
          <p className="text-xs text-ink-500">{t('当前版本')}</p>
          <p className="font-medium" data-testid="update-version">
            {versionText}
          </p>
        </div>
        <button
          type="button"
          disabled={busy}
          onClick={() => void checkForUpdates()}
          className="flex shrink-0 items-center gap-2 rounded-xl border border-paper-200 px-3 py-2 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-60"
        >
          {status === 'checking' ? (
            <LoaderCircle size={16} className="animate-spin" aria-hidden="true" />
          ) : (
            <RefreshCw size={16} aria-hidden="true" />
          )}
          <span>{status === 'checking' ? t('正在检查') : t('检查更新')}</span>
        </button>
      </div>

      {status === 'current' && <UpdateNotice tone="success" icon={CircleCheck} text={t('当前已是最新版本。')} />}

      {info !== null && <UpdateOffer info={info} updater={updater} />}

      {status === 'error' && errorKind !== null && (
        // An update service that is not there (not offered yet, or unreachable) is news, not a
        // fault to fix; the steps that did fail stay red.
        <UpdateNotice
          tone={errorKind === 'check' ? 'neutral' : 'error'}
          icon={errorKind === 'check' ? Info : CircleAlert}
          text={t(ERROR_TEXTS[errorKind])}
        />
      )}
    </div>
  );
}
