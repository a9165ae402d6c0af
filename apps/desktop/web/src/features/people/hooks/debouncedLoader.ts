// A request sent a while after the last change, whose answer counts only while it is the
// newest: a newer change cancels a pending request and makes an older answer arrive unheard.

export interface DebouncedLoaderHandlers<R> {
  onStart?: () => void;
  onResult: (result: R) => void;
  onError: (failure: unknown) => void;
}

export interface DebouncedLoader<A> {
  schedule: (args: A) => void;
  /** Drops the pending request and any answer still on its way. */
  cancel: () => void;
}

export function createDebouncedLoader<A, R>(
  delayMs: number,
  load: (args: A) => Promise<R>,
  handlers: DebouncedLoaderHandlers<R>,
): DebouncedLoader<A> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let generation = 0;
  const cancel = (): void => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    generation += 1;
  };
  const schedule = (args: A): void => {
    cancel();
    const mine = generation;
    timer = setTimeout(() => {
      timer = undefined;
      handlers.onStart?.();
      let answer: Promise<R>;
      try {
        answer = load(args);
      } catch (failure: unknown) {
        answer = Promise.reject(failure);
      }
      answer.then(
        (result) => {
          if (mine === generation) handlers.onResult(result);
        },
        (failure: unknown) => {
          if (mine === generation) handlers.onError(failure);
        },
      );
    }, delayMs);
  };
  return { schedule, cancel };
}
