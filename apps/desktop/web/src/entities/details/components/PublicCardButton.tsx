import { useEffect, useState } from 'react';
import { Download, QrCode, Share2 } from 'lucide-react';
import { Toast } from '../../../shell/toast/Toast';
import { useToast } from '../../../shell/toast/useToast';
import { copyText } from '../../../shell/ui/clipboard';
import { Modal } from '../../../shell/ui/Modal';
import { errorText } from '../../../shell/ui/errorText';
import { type CardFields, generatePublicCardQr, type PublicCardQr, publicCardOf, qrDownloadName } from '../../person';
import { downloadTextFile } from '../hooks/sharing';

/** The fields the card shows. */
export type PublicCardButtonProps = CardFields;

function newCardId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID().toLowerCase();
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  bytes[6] = ((bytes[6] ?? 0) & 0x0f) | 0x40;
  bytes[8] = ((bytes[8] ?? 0) & 0x3f) | 0x80;
  const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** The QR picture as an image source; the text never becomes markup of the page. */
function svgSource(svg: string): string {
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}

export function PublicCardButton({ name, title, organization, phone, email, wechat }: PublicCardButtonProps): JSX.Element {
  const [open, setOpen] = useState(false);
  // One card per button: opening it again shows the same link.
  const [cardId] = useState(newCardId);
  const [qr, setQr] = useState<PublicCardQr | null>(null);
  const [error, setError] = useState<string | null>(null);
  const { toast, clearToast, showToast } = useToast();

  useEffect(() => {
    if (!open) return undefined;
    let current = true;
    setError(null);
    generatePublicCardQr(publicCardOf({ name, title, organization, phone, email, wechat }, cardId)).then(
      (made) => {
        if (current) setQr(made);
      },
      (failure: unknown) => {
        if (current) setError(errorText(failure, '二维码生成失败。'));
      },
    );
    return () => {
      current = false;
    };
  }, [open, cardId, name, title, organization, phone, email, wechat]);

  const share = async (): Promise<void> => {
    if (qr === null) return;
    if (typeof navigator.share === 'function') {
      try {
        await navigator.share({ title: `${name}的公开名片`, url: qr.url });
        return;
      } catch {
        // Dismissed or refused: the link still goes to the clipboard below.
      }
    }
    if (await copyText(qr.url)) showToast('已复制到剪贴板。', 'info');
  };

  const lines = [phone, email, wechat].filter((line): line is string => typeof line === 'string' && line !== '');
  return (
    <>
      <button
        type="button"
        className="inline-flex items-center gap-1 rounded-full border border-emerald-200 bg-white/80 px-2.5 py-1 text-xs font-medium text-emerald-800 hover:bg-white"
        onClick={() => setOpen(true)}
      >
        <QrCode size={13} aria-hidden="true" />
        <span>二维码</span>
      </button>
      <Modal open={open} title={`${name}的公开名片`} onClose={() => setOpen(false)} maxWidthClassName="max-w-[320px]" zIndexClassName="z-[65]">
        <div className="flex flex-col items-center gap-3 text-center" data-testid="public-card">
          <div className="flex h-[120px] w-[120px] items-center justify-center rounded-xl border border-paper-200 bg-white">
            {qr !== null ? (
              <img src={svgSource(qr.svg)} alt={`${name}的公开名片二维码`} width={108} height={108} />
            ) : (
              <span className="flex flex-col items-center gap-1 text-xs text-ink-500">
                <QrCode size={28} aria-hidden="true" />
                <span>{error !== null ? '失败' : '生成中'}</span>
              </span>
            )}
          </div>
          {error !== null && <p className="text-xs text-rose-600">{error}</p>}
          <p className="font-semibold text-ink-950">{name}</p>
          {lines.map((line) => (
            <p key={line} className="text-xs text-ink-600">
              {line}
            </p>
          ))}
          <div className="flex gap-2">
            <button type="button" className="app-button-secondary" disabled={qr === null} onClick={() => void share()}>
              <Share2 size={14} aria-hidden="true" />
              <span>分享</span>
            </button>
            <button
              type="button"
              className="app-button-secondary"
              disabled={qr === null}
              onClick={() => qr !== null && downloadTextFile(qr.svg, qrDownloadName(name), 'image/svg+xml')}
            >
              <Download size={14} aria-hidden="true" />
              <span>下载</span>
            </button>
          </div>
        </div>
      </Modal>
      <Toast toast={toast} onClose={clearToast} />
    </>
  );
}
