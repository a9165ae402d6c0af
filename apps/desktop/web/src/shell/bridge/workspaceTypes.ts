// JSON shapes of the workspace commands, as the native side writes them.

/** Record kind name → number of records; kinds without records are absent. */
export type EntityCounts = Record<string, number>;

export interface NativeWorkspaceStatus {
  configured?: boolean;
  available?: boolean;
  path?: string | null;
  workspace_id?: string | null;
  device_id?: string;
  entity_counts?: EntityCounts;
  last_error?: string | null;
  pending_count?: number;
  last_sync_at?: string | null;
}

export interface WorkspacePreview {
  path: string;
  workspace_id: string;
  format_version: number;
  created_at: string | null;
  counts: EntityCounts;
}

export interface PendingOperationView {
  created_at: string;
  entity_id: string;
  entity_type: string;
  /** Why the queued write cannot be read; absent when it can. */
  error?: string;
  expected_revision: number | null;
  operation_id: string;
}

export interface RetryReport {
  committed: string[];
  still_pending: string[];
}

export interface WorkspaceDiagnostic {
  code: string;
  message: string;
  relative_path: string;
}
