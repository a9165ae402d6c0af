/**
 * The picture the graph may draw for a stored avatar: only inline images and the program's own
 * addresses; anything else gets the initials and no request is made.
 */
export function graphAvatarSource(avatar: string): string | null {
  if (/^data:image\/[a-z0-9.+-]+[;,]/i.test(avatar)) return avatar;
  if (/^quillory:\/\/app\//i.test(avatar)) return avatar;
  return null;
}
