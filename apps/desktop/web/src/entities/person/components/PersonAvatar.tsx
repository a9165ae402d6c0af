import { useState } from 'react';
import { User } from 'lucide-react';
import { withoutBidiControls } from '../../../shell/ui/bidi';
import { RecordText } from '../../../shell/ui/RecordText';
import { avatarImageSource } from './avatarPresets';

export type PersonAvatarSize = 'sm' | 'md' | 'lg';

export interface PersonAvatarProps {
  name: string;
  avatar?: string | null;
  size?: PersonAvatarSize;
  selected?: boolean;
}

const PIXELS: Readonly<Record<PersonAvatarSize, number>> = { sm: 36, md: 48, lg: 64 };

/**
 * The first character of a name, whole even when it lies outside the basic plane. A
 * bidirectional control is no character of the name: it is passed over, or it would stand
 * in the circle by itself, or turn what follows around.
 */
export function initialOf(name: string): string {
  const first = Array.from(withoutBidiControls(name).trim())[0];
  return first === undefined ? '' : first.toUpperCase();
}

export function PersonAvatar({ name, avatar, size = 'md', selected = false }: PersonAvatarProps): JSX.Element {
  const source = avatarImageSource(avatar);
  const [failed, setFailed] = useState<string | null>(null);
  const pixels = PIXELS[size];
  const ring = selected ? 'ring-2 ring-moss-500 ring-offset-2 ring-offset-white' : '';
  const style = { width: pixels, height: pixels };
  // Without a name (a person being added) the picture is just "头像", not a blank and the word.
  const label = name.trim() === '' ? '头像' : `${name} 头像`;
  if (source !== null && failed !== source) {
    return (
      <img
        src={source}
        alt={label}
        style={style}
        className={`shrink-0 rounded-full bg-paper-150 object-cover ${ring}`}
        onError={() => setFailed(source)}
        draggable={false}
      />
    );
  }
  // The initial is the name's own: a name that begins with "日" keeps it in English.
  const initial = initialOf(name);
  return (
    <span
      role="img"
      aria-label={label}
      style={{ ...style, fontSize: Math.round(pixels * 0.4) }}
      className={`flex shrink-0 items-center justify-center rounded-full bg-moss-100 font-semibold text-moss-700 ${ring}`}
    >
      {initial === '' ? <User size={Math.round(pixels * 0.5)} aria-hidden="true" /> : <RecordText text={initial} />}
    </span>
  );
}
