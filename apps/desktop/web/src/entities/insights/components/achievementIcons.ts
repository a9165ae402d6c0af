import {
  Award,
  Bell,
  Building2,
  FolderKanban,
  GitBranch,
  MessageSquareText,
  Tags,
  UserPlus,
  Users,
  type LucideIcon,
} from 'lucide-react';

export const ACHIEVEMENT_ICONS: Readonly<Record<string, LucideIcon>> = {
  UserPlus,
  Users,
  MessageSquareText,
  GitBranch,
  Building2,
  Tags,
  FolderKanban,
  Bell,
  Flame: Award,
};

export function achievementIcon(name: string | null | undefined): LucideIcon {
  if (name === null || name === undefined || !Object.hasOwn(ACHIEVEMENT_ICONS, name)) return Award;
  return ACHIEVEMENT_ICONS[name] ?? Award;
}
