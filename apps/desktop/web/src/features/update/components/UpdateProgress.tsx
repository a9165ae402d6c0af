import { useTranslation } from 'react-i18next';
import { formatBytes } from '../api/formatBytes';
import { progressPercent, type DownloadProgress } from '../api/updateProgress';

/** How much of the package has arrived: a bar, or a pulse while its size is unknown. */
export function UpdateProgress({ progress }: { progress: DownloadProgress }): JSX.Element {
  const { t } = useTranslation();
  const percent = progressPercent(progress);
  return (
    <div className="mt-3" data-testid="update-progress">
      <div className="flex items-center justify-between gap-3 text-sm">
        <span>{t('正在下载并验证签名')}</span>
        <span className="text-ink-500">
          {progress.totalBytes === null
            ? t('已下载 {{downloaded}}', { downloaded: formatBytes(progress.downloadedBytes) })
            : t('{{downloaded}} / {{total}}（{{percentage}}%）', {
                downloaded: formatBytes(progress.downloadedBytes),
                total: formatBytes(progress.totalBytes),
                percentage: percent,
              })}
        </span>
      </div>
      <div className="mt-2 h-1.5 overflow-hidden rounded-full bg-sky-100">
        {percent === null ? (
          <div className="h-full w-1/2 animate-pulse rounded-full bg-sky-500" data-testid="update-bar-pulse" />
        ) : (
          <div
            className="h-full rounded-full bg-sky-500 transition-all duration-300"
            style={{ width: `${percent}%` }}
            data-testid="update-bar"
          />
        )}
      </div>
    </div>
  );
}
