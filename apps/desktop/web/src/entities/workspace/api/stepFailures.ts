import { describeError } from './describeError';

/** The native side's answer when a new workspace would be made in a folder that holds one. */
export const EXISTING_WORKSPACE_MESSAGE = '该文件夹已经是羽笺仓库，请直接打开它。';

export function isExistingWorkspaceFailure(failure: unknown): boolean {
  return describeError(failure) === EXISTING_WORKSPACE_MESSAGE;
}
