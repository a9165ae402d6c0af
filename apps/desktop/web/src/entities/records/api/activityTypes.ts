// The native shapes the activity records read and send, under their own names.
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
