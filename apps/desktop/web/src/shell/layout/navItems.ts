import { Archive, BellRing, FolderKanban, GitBranch, House, MessageSquareText, Tags, User, Users, type LucideIcon } from 'lucide-react';
import type { RouteKey } from '../navigation/routeKeys';

export interface NavItem {
  route: RouteKey;
  label: string;
  icon: LucideIcon;
}

export const NAV_ITEMS: readonly NavItem[] = [
  { route: 'today', label: '今日', icon: House },
  { route: 'persons', label: '相识', icon: Users },
  { route: 'graph', label: '脉络', icon: GitBranch },
  { route: 'interactions', label: '往来', icon: MessageSquareText },
  { route: 'profile', label: '我', icon: User },
];

/**
 * The pages without a place among the five main entries (and without a number key), listed in a
 * second group below them so that each can be reached.
 */
export const MORE_NAV_ITEMS: readonly NavItem[] = [
  { route: 'reminders', label: '备忘', icon: BellRing },
  { route: 'projects', label: '要事', icon: FolderKanban },
  { route: 'archives', label: '资料', icon: Archive },
  { route: 'tags', label: '标签', icon: Tags },
];
