import { PDF_ASK_MARGIN, PDF_KEEP_MARGIN } from './pdfPages';

interface Watched {
  /** The page came within the ask margin of the view. */
  near: () => void;
  /** The page went beyond the keep margin. */
  far: () => void;
}

/**
 * Where the pages of one PDF view are as it scrolls: two observers for all its pages, however
 * many, rather than two for each. Without IntersectionObserver every page counts as near.
 */
export class PdfPageWatch {
  private readonly pages = new Map<Element, Watched>();
  private readonly observers: [IntersectionObserver, IntersectionObserver] | null;

  constructor(root: HTMLElement | null) {
    if (typeof IntersectionObserver === 'undefined') {
      this.observers = null;
      return;
    }
    // Entries come in order, so a page that came and went within one batch ends as it went.
    const ask = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) if (entry.isIntersecting) this.pages.get(entry.target)?.near();
      },
      { root, rootMargin: PDF_ASK_MARGIN },
    );
    const keep = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) if (!entry.isIntersecting) this.pages.get(entry.target)?.far();
      },
      { root, rootMargin: PDF_KEEP_MARGIN },
    );
    this.observers = [ask, keep];
  }

  /** Follows one page until the returned function is called. */
  watch(element: Element, watched: Watched): () => void {
    if (this.observers === null) {
      watched.near();
      return () => undefined;
    }
    this.pages.set(element, watched);
    for (const observer of this.observers) observer.observe(element);
    return () => {
      this.pages.delete(element);
      for (const observer of this.observers ?? []) observer.unobserve(element);
    };
  }

  disconnect(): void {
    for (const observer of this.observers ?? []) observer.disconnect();
    this.pages.clear();
  }
}
