import type { OwnerProfile, OwnerProfilePayload } from '../../../shell/bridge/generated/commands';
import { normalizeAvatarValue } from '../../../entities/person';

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
 * The fields the person changed, each trimmed; a cleared one goes as the empty text, which the
 * stored profile takes as cleared. A field left out keeps whatever the stored profile holds
 * now, so a save never writes back what another program changed meanwhile.
 */
export function ownerChangesToPayload(changes: Partial<OwnerProfileForm>): OwnerProfilePayload {
  const payload: OwnerProfilePayload = {};
  for (const key of Object.keys(changes) as Array<keyof OwnerProfileForm>) {
    const value = changes[key];
    if (value !== undefined) payload[key] = value.trim();
  }
  return payload;
}
