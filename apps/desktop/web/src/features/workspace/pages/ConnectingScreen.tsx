import { useTranslation } from 'react-i18next';
import { languageCodeOf, productName } from '../../../shell/i18n/language';

export function ConnectingScreen(): JSX.Element {
  const { i18n } = useTranslation();
  const name = productName(languageCodeOf(i18n.language));
  return (
    <main className="flex min-h-screen items-center justify-center px-6">
      <div className="app-panel w-full max-w-sm p-8 text-center">
        <img src="/app-icon.png" alt="羽笺" className="mx-auto h-20 w-20 select-none rounded-2xl" draggable={false} />
        <p className="mt-4 text-xl font-bold">{name}</p>
        <span className="mt-3 inline-flex items-center gap-2 rounded-full border border-paper-200 bg-paper-50 px-3 py-1 text-xs text-ink-600">
          <span className="h-2 w-2 animate-pulse rounded-full bg-moss-500" aria-hidden="true" />
          正在连接工作区
        </span>
        <p className="mt-4 text-sm text-ink-500">
          {name}
          {' 正在检查工作区状态……'}
        </p>
      </div>
    </main>
  );
}
