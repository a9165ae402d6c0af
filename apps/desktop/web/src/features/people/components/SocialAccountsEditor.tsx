import { Plus, Trash2 } from 'lucide-react';
import { Choice } from '../../../shell/ui/Choice';
import { type SocialAccount, accountLabel, socialPlatforms } from '../../../entities/person';

export interface SocialAccountsEditorProps {
  accounts: SocialAccount[];
  onChange: (accounts: SocialAccount[]) => void;
}

/** The platform of a new row: the first one no row uses yet, else "other". */
export function nextPlatform(accounts: readonly SocialAccount[]): string {
  return socialPlatforms.find((platform) => !accounts.some((account) => account.platform === platform.value))?.value ?? 'other';
}

export function SocialAccountsEditor({ accounts, onChange }: SocialAccountsEditorProps): JSX.Element {
  const update = (index: number, next: SocialAccount): void => onChange(accounts.map((account, at) => (at === index ? next : account)));
  return (
    <div className="flex flex-col gap-2 rounded-xl border border-paper-200 bg-white/50 p-3">
      <div className="flex items-start justify-between gap-3">
        <div>
          <div className="text-sm font-medium text-ink-700">社交账号</div>
          <div className="text-xs text-ink-500">可添加多个平台；无法直接跳转的平台会复制账号。</div>
        </div>
        <button
          type="button"
          className="app-button-secondary inline-flex h-8 shrink-0 items-center gap-1 px-2.5 text-sm"
          onClick={() => onChange([...accounts, { platform: nextPlatform(accounts), account: '' }])}
        >
          <Plus size={14} aria-hidden="true" />
          添加账号
        </button>
      </div>
      {accounts.length === 0 && <p className="text-sm text-ink-500">暂未添加社交账号。</p>}
      {accounts.map((account, index) => {
        const number = index + 1;
        const label = accountLabel(account);
        const platformName = socialPlatforms.find((platform) => platform.value === account.platform)?.label ?? account.platform;
        return (
          <div key={index} className="flex flex-wrap items-center gap-2">
            <select
              aria-label={`第 ${number} 个社交平台`}
              className="app-input w-32"
              value={account.platform}
              onChange={(event) => update(index, { platform: event.target.value, account: account.account })}
            >
              {socialPlatforms.map((platform) => (
                <Choice
                  key={platform.value}
                  value={platform.value}
                  disabled={platform.value !== 'other' && accounts.some((other, at) => at !== index && other.platform === platform.value)}
                >
                  {platform.label}
                </Choice>
              ))}
            </select>
            {account.platform === 'other' && (
              <input
                aria-label={`第 ${number} 个平台名称`}
                className="app-input w-32"
                placeholder="平台名称"
                value={account.label ?? ''}
                onChange={(event) => update(index, { ...account, label: event.target.value })}
              />
            )}
            <input
              className="app-input min-w-0 flex-1"
              placeholder={account.platform === 'other' ? '账号或链接' : `${platformName}账号`}
              value={account.account}
              onChange={(event) => update(index, { ...account, account: event.target.value })}
            />
            <button
              type="button"
              aria-label={`删除${label}账号`}
              className="app-button-ghost h-9 w-9 !p-0"
              onClick={() => onChange(accounts.filter((_, at) => at !== index))}
            >
              <Trash2 size={14} aria-hidden="true" />
            </button>
          </div>
        );
      })}
    </div>
  );
}
