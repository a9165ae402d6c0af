import { useEffect, useRef, useState, type MouseEvent } from 'react';
import { AtSign, Mail, MessageCircle, Phone } from 'lucide-react';
import { showBidiControls } from '../../../shell/ui/bidi';
import { copyText } from '../../../shell/ui/clipboard';
import { mailtoHref, openExternal, telHref } from '../../../shell/ui/externalLinks';
import { accountAction, type ContactAction } from './contactActions';
import { accountLabel, mergeSocialAccounts, type SocialAccount } from './socialAccounts';

export interface ContactButtonsProps {
  phone?: string | null;
  email?: string | null;
  wechat?: string | null;
  telegram?: string | null;
  whatsapp?: string | null;
  socialAccounts?: readonly SocialAccount[] | null;
  compact?: boolean;
  stopPropagation?: boolean;
}

const STATUS_MS = 1_800;

interface Button {
  key: string;
  caption: string;
  title: string;
  accessibleName: string;
  action: ContactAction;
  /** The text copied when opening fails. */
  text: string;
  icon: 'phone' | 'mail' | 'account';
}

// A number or address that may not go to the opener counts as one that could not be opened.
function openOrRefuse(href: string | null): ContactAction {
  return href === null ? { kind: 'open', url: '' } : { kind: 'open', url: href };
}

export function ContactButtons({
  phone,
  email,
  wechat,
  telegram,
  whatsapp,
  socialAccounts,
  compact = false,
  stopPropagation = false,
}: ContactButtonsProps): JSX.Element | null {
  const [status, setStatus] = useState<string | null>(null);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);

  const accounts = mergeSocialAccounts(socialAccounts, { wechat, telegram, whatsapp });
  const phoneText = phone?.trim() ?? '';
  const emailText = email?.trim() ?? '';
  if (phoneText === '' && emailText === '' && accounts.length === 0) return null;

  const buttons: Button[] = [];
  if (phoneText !== '') {
    buttons.push({
      key: 'phone',
      caption: '电话',
      title: '通过电话联系',
      accessibleName: '通过电话联系',
      action: openOrRefuse(telHref(phoneText)),
      text: phoneText,
      icon: 'phone',
    });
  }
  if (emailText !== '') {
    buttons.push({
      key: 'email',
      caption: '邮件',
      title: '通过邮件联系',
      accessibleName: '通过邮件联系',
      action: openOrRefuse(mailtoHref(emailText)),
      text: emailText,
      icon: 'mail',
    });
  }
  accounts.forEach((account, index) => {
    const label = accountLabel(account);
    const action = accountAction(account);
    buttons.push({
      key: `account-${index}`,
      caption: label,
      title: action.kind === 'copy' ? `复制${label}账号` : `通过${label}联系`,
      accessibleName: `通过${label}联系`,
      action,
      text: account.account,
      icon: 'account',
    });
  });

  const show = (text: string): void => {
    setStatus(text);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setStatus(null), STATUS_MS);
  };

  const run = async (button: Button): Promise<void> => {
    const { action } = button;
    if (action.kind === 'copy') {
      const copied = await copyText(action.text);
      show(copied ? `${button.caption}账号已复制` : '无法打开联系方式');
      return;
    }
    if (action.url !== '' && (await openExternal(action.url))) return;
    const copied = await copyText(button.text);
    show(copied ? `${button.caption}无法打开，已复制` : '无法打开联系方式');
  };

  const onClick = (event: MouseEvent, button: Button): void => {
    if (stopPropagation) event.stopPropagation();
    void run(button);
  };

  const size = compact ? 'h-7 px-2 text-xs gap-1' : 'h-8 px-2.5 text-sm gap-1.5';
  return (
    <div
      className="flex flex-wrap items-center gap-1.5"
      onClick={stopPropagation ? (event) => event.stopPropagation() : undefined}
      onKeyDown={stopPropagation ? (event) => event.stopPropagation() : undefined}
    >
      {buttons.map((button) => {
        const Icon = button.icon === 'phone' ? Phone : button.icon === 'mail' ? Mail : button.caption === 'X' ? AtSign : MessageCircle;
        return (
          <button
            key={button.key}
            type="button"
            // An account's own label comes from the record: its bidirectional controls show.
            title={showBidiControls(button.title)}
            aria-label={button.accessibleName}
            className={`app-button-secondary inline-flex items-center rounded-lg ${size}`}
            onClick={(event) => onClick(event, button)}
          >
            <Icon size={compact ? 12 : 14} aria-hidden="true" />
            <span>{showBidiControls(button.caption)}</span>
          </button>
        );
      })}
      {status !== null && (
        <span role="status" className="text-xs text-ink-500">
          {status}
        </span>
      )}
    </div>
  );
}
