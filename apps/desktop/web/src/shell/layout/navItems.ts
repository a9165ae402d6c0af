import { GitBranch, House, MessageSquareText, User, Users, type LucideIcon } from 'lucide-react';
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
