import { Download, LoaderCircle } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { languageCodeOf } from '../../../shell/i18n/language';
import { formatReleaseDate } from '../api/formatReleaseDate';
import type { UpdateInfo, Updater } from '../hooks/useUpdater';
import { UpdateProgress } from './UpdateProgress';

/** The update on offer, its notes, and the step it is at: download, install or restart. */
export function UpdateOffer({ info, updater }: { info: UpdateInfo; updater: Updater }): JSX.Element {
  const { t, i18n } = useTranslation();
  const { status, errorKind, progress, windows, startDownload, startInstall, restartApp, postponeRestart } = updater;
  const releaseDate = formatReleaseDate(info.date, languageCodeOf(i18n.language));
  const offerDownload = status === 'available' || (status === 'error' && errorKind === 'download');
  const offerInstall = status === 'downloaded' || (status === 'error' && errorKind === 'install');
  const offerRestart = !windows && (status === 'installed' || (status === 'error' && errorKind === 'restart'));
  return (
    <div className="mt-3 rounded-xl border border-sky-200 bg-sky-50 p-3" data-testid="update-offer">
      <p className="font-semibold">{t('发现新版本 {{version}}', { version: info.version })}</p>
      <p className="mt-0.5 text-xs text-ink-500">
        {t('{{current}} → {{next}}', { current: info.currentVersion, next: info.version })}
        {releaseDate !== '' && ` · ${releaseDate}`}
      </p>
      {info.body !== undefined && info.body !== '' && (
        // Plain text only: the notes come from the network and are never read as markup.
        <div className="mt-2 max-h-40 overflow-y-auto whitespace-pre-wrap rounded-lg bg-white p-2 text-sm text-ink-700" data-testid="update-notes">
          {info.body}
        </div>
      )}

      {offerDownload && (
        <button
          type="button"
          onClick={() => void startDownload()}
          className="mt-3 flex items-center gap-2 rounded-xl bg-sky-600 px-3 py-2 text-sm font-medium text-white"
        >
          <Download size={16} aria-hidden="true" />
          <span>{errorKind === 'download' ? t('重新下载') : t('下载更新')}</span>
        </button>
      )}

      {status === 'downloading' && <UpdateProgress progress={progress} />}

      {offerInstall && (
        <div className="mt-3">
          <p className="text-sm text-moss-700">{t('下载完成，更新包签名验证通过。')}</p>
          {windows && (
            <p className="mt-2 rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
              {t('安装时羽笺将自动关闭，请先保存正在进行的操作。')}
            </p>
          )}
          <button
            type="button"
            onClick={() => void startInstall()}
            className="mt-3 rounded-xl bg-moss-600 px-3 py-2 text-sm font-medium text-white"
          >
            {errorKind === 'install' ? t('重新安装') : windows ? t('安装更新并关闭应用') : t('安装更新')}
          </button>
        </div>
      )}

      {status === 'installing' && (
        <p className="mt-3 flex items-center gap-2 text-sm">
          <LoaderCircle size={16} className="animate-spin" aria-hidden="true" />
          <span>{windows ? t('正在启动安装程序，羽笺即将关闭') : t('正在安装更新')}</span>
        </p>
      )}

      {offerRestart && (
        <div className="mt-3 rounded-lg bg-white p-3">
          <p className="text-sm">{t('更新已安装，重启后生效。')}</p>
          <div className="mt-2 flex gap-2">
            <button
              type="button"
              onClick={() => void restartApp()}
              className="rounded-xl bg-ink-950 px-3 py-1.5 text-sm font-medium text-white"
            >
              {errorKind === 'restart' ? t('重试重启') : t('立即重启')}
            </button>
            <button
              type="button"
              onClick={postponeRestart}
              className="rounded-xl border border-paper-200 px-3 py-1.5 text-sm font-medium"
            >
              {t('稍后')}
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
