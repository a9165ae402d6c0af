import type { ToastApi } from '../../../shell/toast/useToast';

/** Runs a step a button started; says it is done, or why it failed (in `failureText` when it gives no words). */
export type NoticedStep = (run: () => Promise<unknown>, done: string, failureText?: string) => Promise<void>;

/** A step of a list's button, told in the page's notice: its done text, or its failure. */
export function noticedStep({ showToast, showError }: Pick<ToastApi, 'showToast' | 'showError'>): NoticedStep {
  return async (run, done, failureText) => {
    try {
      await run();
      showToast(done);
    } catch (failure: unknown) {
      showError(failure, failureText);
    }
  };
}
