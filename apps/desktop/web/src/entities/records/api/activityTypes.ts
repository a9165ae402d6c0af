// The native shapes this feature reads and sends, under their own names.
export type {
  ImportantDate,
  InteractionPayload,
  InteractionQuery,
  InteractionView,
  NamedRef,
  Page,
  PersonBrief,
  PersonPayload,
  PersonSummary,
  PersonView,
  ReminderPayload,
  ReminderView,
  TodayOverview,
} from '../../../shell/bridge/generated/commands';
