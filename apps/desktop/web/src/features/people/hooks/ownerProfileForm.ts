import type { OwnerProfile, OwnerProfilePayload } from '../../../shell/bridge/generated/commands';
import { normalizeAvatarValue } from '../components/avatarPresets';

export interface OwnerProfileForm {
  name: string;
  avatar: string;
  title: string;
  bio: string;
  city: string;
  phone: string;
  email: string;
}

export const OWNER_FORM_BEFORE_LOAD: OwnerProfileForm = { name: '我', avatar: '', title: '', bio: '', city: '', phone: '', email: '' };

export function ownerProfileToForm(profile: OwnerProfile): OwnerProfileForm {
  return {
    name: profile.name,
    avatar: normalizeAvatarValue(profile.avatar),
    title: profile.title ?? '',
    bio: profile.bio ?? '',
    city: profile.city ?? '',
    phone: profile.phone ?? '',
    email: profile.email ?? '',
  };
}

/**
 * Every text trimmed; a cleared one goes as the empty text, which the stored profile takes as
 * cleared (nothing, null, would leave the old value in place).
 */
export function ownerFormToPayload(form: OwnerProfileForm): OwnerProfilePayload {
  return {
    name: form.name.trim(),
    avatar: form.avatar.trim(),
    title: form.title.trim(),
    bio: form.bio.trim(),
    city: form.city.trim(),
    phone: form.phone.trim(),
    email: form.email.trim(),
  };
}
