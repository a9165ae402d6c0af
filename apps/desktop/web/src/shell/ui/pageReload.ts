/** Reloads the whole page; kept apart so that tests can watch it. */
export const pageReload = {
  reload(): void {
    window.location.reload();
  },
};

/** After a workspace switch the page starts over, so every screen reads the new workspace. */
export const RELOAD_AFTER_SWITCH_MS = 900;
