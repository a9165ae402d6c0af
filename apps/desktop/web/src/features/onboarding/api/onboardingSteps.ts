import type { RouteKey } from '../../../shell/navigation/routeKeys';

export const ONBOARDING_STORAGE_KEY = 'quillory:onboarding-completed';

export type OnboardingIconName = 'Sparkles' | 'UserPlus' | 'MessageSquareText' | 'GitBranch';

export interface OnboardingStep {
  id: string;
  title: string;
  description: string;
  icon: string;
  actionLabel: string;
  targetRoute: RouteKey | '';
}

export const ONBOARDING_STEPS: readonly OnboardingStep[] = [
  {
    id: 'welcome',
    title: '欢迎来到羽笺',
    description:
      '羽笺是一款本地优先的人际关系管理工具。你的所有数据都安全地存储在你的设备上，无需云端账号。让我们快速上手！',
    icon: 'Sparkles',
    actionLabel: '开始探索',
    targetRoute: '',
  },
  {
    id: 'add-people',
    title: '添加人物',
    description:
      '先添加几位你在意的人吧。你可以手动录入，或从通讯录快速导入。添加后，羽笺会帮你记录每个人脉的信息。',
    icon: 'UserPlus',
    actionLabel: '添加人物',
    targetRoute: 'persons',
  },
  {
    id: 'record-interaction',
    title: '记录联系',
    description: '每次重要沟通后，记录下互动详情。聊天、电话、饭局——类型不限。羽笺会帮你建立完整的人脉时间线。',
    icon: 'MessageSquareText',
    actionLabel: '记录互动',
    targetRoute: 'today',
  },
  {
    id: 'explore-graph',
    title: '探索关系图谱',
    description:
      '人物之间建立关系后，关系图谱会自动生长。你可以聚焦某个人，查看他的人际网络，也能发现谁是连接不同圈子的桥梁。',
    icon: 'GitBranch',
    actionLabel: '打开图谱',
    targetRoute: 'graph',
  },
];

export const SHORTCUT_HINT_STORAGE_KEY = 'quillory:shortcut-hint-shown';

export interface ShortcutHintItem {
  key: string;
  label: string;
}

/** The search key as the platform's keyboards print it; only Apple keyboards have ⌘. */
export function searchKeyLabel(platform: string): string {
  return /mac|iphone|ipad|ipod/i.test(platform) ? '⌘K' : 'Ctrl+K';
}

export function shortcutHintItems(platform: string): ShortcutHintItem[] {
  return [
    { key: 'N', label: '添加相识' },
    { key: 'I', label: '快速记录' },
    { key: 'R', label: '新建备忘' },
    { key: searchKeyLabel(platform), label: '搜索' },
    { key: 'Esc', label: '关闭' },
    { key: '1-5', label: '切换页面' },
  ];
}
