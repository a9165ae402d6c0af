import { useRef } from 'react';
import { Upload } from 'lucide-react';
import { Modal } from '../../../shell/ui/Modal';
import { avatarPresets, normalizeAvatarValue } from '../../../entities/person';
import { AVATAR_ACCEPT } from './avatarUpload';

export interface AvatarChooserProps {
  open: boolean;
  value: string;
  description?: string;
  onClose: () => void;
  onChoose: (value: string) => void;
  /** A picture file the user picked; the chooser is reset so the same file can be picked again. */
  onFile: (file: File) => void;
  /** Offers "清空头像" when given and an avatar is set. */
  onClear?: () => void;
}

export function AvatarChooser({ open, value, description, onClose, onChoose, onFile, onClear }: AvatarChooserProps): JSX.Element {
  const input = useRef<HTMLInputElement>(null);
  const current = normalizeAvatarValue(value);
  return (
    <Modal open={open} title="选择头像" description={description} onClose={onClose} maxWidthClassName="max-w-2xl">
      <div className="grid grid-cols-6 gap-3">
        {avatarPresets.map((preset) => (
          <button
            key={preset.id}
            type="button"
            aria-label={preset.label}
            aria-pressed={current === preset.value}
            className={`rounded-full p-0.5 transition hover:scale-105 ${current === preset.value ? 'ring-2 ring-moss-500 ring-offset-2' : ''}`}
            onClick={() => onChoose(preset.value)}
          >
            <img src={preset.picture} alt="" className="h-14 w-14 rounded-full" draggable={false} />
          </button>
        ))}
      </div>
      <div className="mt-5 flex flex-wrap gap-2">
        <button type="button" className="app-button-secondary inline-flex h-9 items-center gap-1.5 px-3 text-sm" onClick={() => input.current?.click()}>
          <Upload size={14} aria-hidden="true" />
          上传图片
        </button>
        {onClear !== undefined && value !== '' && (
          <button type="button" className="app-button-ghost h-9 px-3 text-sm" onClick={onClear}>
            清空头像
          </button>
        )}
        <input
          ref={input}
          type="file"
          accept={AVATAR_ACCEPT}
          className="hidden"
          data-testid="avatar-file"
          onChange={(event) => {
            const file = event.target.files?.[0];
            event.target.value = '';
            if (file !== undefined) onFile(file);
          }}
        />
      </div>
    </Modal>
  );
}
