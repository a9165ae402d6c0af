// The fixed lists of the project screens: categories, statuses with their chips and member roles.

export const PROJECT_CATEGORIES = [
  '销售机会',
  '政府事务项目',
  '融资机会',
  '招聘项目',
  '合作事项',
  '咨询项目',
  '活动筹备',
  '个人目标',
] as const;

export const PROJECT_STATUSES: ReadonlyArray<readonly [value: string, label: string]> = [
  ['lead', '线索'],
  ['active', '推进中'],
  ['paused', '暂停'],
  ['won', '已赢单'],
  ['lost', '已失去'],
  ['archived', '归档'],
];

export const PERSON_ROLES = ['决策人', '影响人', '推荐人', '关键联系人', '参与人', '执行人'] as const;
export const DEFAULT_PERSON_ROLE = '参与人';
export const ORGANIZATION_ROLES = ['客户方', '合作方', '投资方', '供应方', '主办方', '内部组织'] as const;
export const DEFAULT_ORGANIZATION_ROLE = '合作方';
export const LEVELS = [1, 2, 3, 4, 5] as const;

/** Member groups of the drawer, in display order; any other role falls under the last. */
export const ROLE_GROUPS = ['负责人', '决策人', '影响人', '推荐人', '关键联系人', '参与人', '资源方', '其他'] as const;
const OTHER_GROUP = '其他';

/** The label of a stored status; a status outside the list shows as it is stored. */
export function projectStatusLabel(status: string): string {
  return PROJECT_STATUSES.find(([value]) => value === status)?.[1] ?? status;
}

const STATUS_CHIPS: Readonly<Record<string, string>> = {
  lead: 'bg-blue-50 text-blue-700 border-blue-200',
  active: 'bg-emerald-50 text-emerald-700 border-emerald-200',
  paused: 'bg-amber-50 text-amber-700 border-amber-200',
  won: 'bg-violet-50 text-violet-700 border-violet-200',
  lost: 'bg-rose-50 text-rose-700 border-rose-200',
  archived: 'bg-slate-100 text-slate-700 border-slate-200',
};

/** Chip colours of a status: blue for "lead" and for anything outside the list. */
export function projectStatusChipClass(status: string): string {
  return STATUS_CHIPS[status] ?? STATUS_CHIPS['lead'] ?? '';
}

/** The drawer's group of a member role. */
export function roleGroupOf(role: string): string {
  return (ROLE_GROUPS as readonly string[]).includes(role) ? role : OTHER_GROUP;
}

/** Members grouped by role, in the fixed group order, empty groups left out. */
export function groupByRole<T extends { role: string }>(members: readonly T[]): Array<[group: string, members: T[]]> {
  return ROLE_GROUPS.map((group): [string, T[]] => [group, members.filter((member) => roleGroupOf(member.role) === group)]).filter(
    ([, inGroup]) => inGroup.length > 0,
  );
}
