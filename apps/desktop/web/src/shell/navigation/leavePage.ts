import { mayLeaveUnsavedPage } from '../forms/unsavedClose';
import { hasUnsavedPage } from '../forms/unsavedEditors';
import type { RouteKey } from './routeKeys';

/**
 * Whether the page shown (`from`) may give way to `to`: staying on the same page keeps its
 * forms, and leaving it while one of them holds unsaved text asks first.
 */
export function mayLeavePage(from: RouteKey, to: RouteKey): boolean {
  return from === to || mayLeaveUnsavedPage(hasUnsavedPage());
}
