import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PdfPagesView } from './PdfPagesView';
import { PDF_KEEP_MARGIN, PDF_PREVIEW_FAILED, pdfDrawWidth, pdfPageRatio, readPdfPages } from './pdfPages';

const SOURCE = '/attachments/0b6f2a1e-93c4-4d3e-8f7a-5c2b1d0e9a88';
const OTHER = '/attachments/5d1c7e2a-0b3f-4c6d-9e8a-7f6b5c4d3e2a';

/** Observers the test moves: each page is in view, near it (within a screen), or far away. */
class FakeObserver {
  static all: FakeObserver[] = [];
  readonly targets: Element[] = [];
  private readonly keeps: boolean;
  constructor(
    private readonly callback: IntersectionObserverCallback,
    options?: IntersectionObserverInit,
  ) {
    this.keeps = options?.rootMargin === PDF_KEEP_MARGIN;
    FakeObserver.all.push(this);
  }
  observe(target: Element): void {
    this.targets.push(target);
  }
  unobserve(target: Element): void {
    this.targets.splice(this.targets.indexOf(target), 1);
  }
  disconnect(): void {
    this.targets.length = 0;
  }
  static move(page: number, where: 'in view' | 'near' | 'far'): void {
    act(() => {
      for (const observer of FakeObserver.all) {
        const target = observer.targets.find((t) => t.getAttribute('data-page') === String(page));
        if (target === undefined) continue;
        const isIntersecting = where === 'in view' || (where === 'near' && observer.keeps);
        observer.callback([{ isIntersecting, target } as unknown as IntersectionObserverEntry], observer as unknown as IntersectionObserver);
      }
    });
  }
}

/** Every fetch the view makes, held until the test answers it. */
interface Asked {
  url: string;
  signal: AbortSignal | null | undefined;
  answer: (response: Response) => void;
}
let asked: Asked[] = [];

function answerOf(url: string, response: Response): Promise<void> {
  const request = asked.find((a) => a.url === url && a.signal?.aborted !== true);
  if (request === undefined) throw new Error(`no open request for ${url}`);
  return act(async () => request.answer(response));
}

function png(): Response {
  return new Response(new Uint8Array([0x89, 0x50, 0x4e, 0x47]), { status: 200, headers: { 'content-type': 'image/png' } });
}

function pageUrl(page: number): string {
  return `${SOURCE}/pages/${page}?width=${pdfDrawWidth(-32, window.devicePixelRatio)}`;
}

async function showPages(pages: unknown, source = SOURCE): Promise<ReturnType<typeof render>> {
  const view = render(<PdfPagesView fileSource={source} title="简历.pdf" fullHeight />);
  await answerOf(`${source}/pages`, new Response(JSON.stringify({ pages }), { status: 200 }));
  await waitFor(() => expect(document.querySelectorAll('[data-testid="archive-pdf-page"]')).toHaveLength(Array.isArray(pages) ? pages.length : 0));
  return view;
}

function pageUrls(): string[] {
  return asked.filter((a) => a.url.includes('/pages/')).map((a) => a.url);
}

function images(): string[] {
  return Array.from(document.querySelectorAll('[data-testid="archive-pdf-page"] img')).map((img) => img.getAttribute('src') ?? '');
}

const LETTER = { width: 612, height: 792 };
let made = 0;

beforeEach(() => {
  FakeObserver.all = [];
  asked = [];
  made = 0;
  vi.stubGlobal('IntersectionObserver', FakeObserver);
  vi.stubGlobal(
    'fetch',
    vi.fn(
      (url: string, init?: RequestInit) =>
        new Promise<Response>((resolve, reject) => {
          init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
          asked.push({ url, signal: init?.signal, answer: resolve });
        }),
    ),
  );
  // The test environment has no object addresses of its own.
  Object.assign(URL, { createObjectURL: vi.fn(() => `blob:quillory://app/${++made}`), revokeObjectURL: vi.fn() });
});
afterEach(() => {
  vi.unstubAllGlobals();
});

describe('the pages of a PDF', () => {
  it('asks only for the pages in view, each once, and shows each from an object address', async () => {
    await showPages([LETTER, { width: 842, height: 595 }, LETTER]);
    // Two observers watch every page, however many there are.
    expect(FakeObserver.all.map((observer) => observer.targets.length)).toEqual([3, 3]);
    // The first page, in view as the document opens, was asked for beside the list.
    expect(pageUrls()).toEqual([pageUrl(1)]);
    FakeObserver.move(1, 'in view');
    FakeObserver.move(3, 'in view');
    expect(pageUrls()).toEqual([pageUrl(1), pageUrl(3)]);
    // Scrolled a little away and back while it was drawn: still the one request.
    FakeObserver.move(1, 'near');
    FakeObserver.move(1, 'in view');
    expect(pageUrls()).toEqual([pageUrl(1), pageUrl(3)]);
    await answerOf(pageUrl(3), png());
    await waitFor(() => expect(images()).toEqual(['blob:quillory://app/1']));
    fireEvent.load(document.querySelector('img')!);
    expect(document.querySelector('[data-page="3"]')!.getAttribute('data-state')).toBe('shown');
    expect(screen.getAllByAltText('简历.pdf')).toHaveLength(1);
    // Images run nothing, and there is no frame at all.
    expect(document.querySelector('iframe, object, embed')).toBeNull();
  });

  it('shows a first page drawn before the list came as soon as the page comes, without asking again', async () => {
    render(<PdfPagesView fileSource={SOURCE} title="简历.pdf" fullHeight />);
    await answerOf(pageUrl(1), png());
    await answerOf(`${SOURCE}/pages`, new Response(JSON.stringify({ pages: [LETTER, LETTER] })));
    // Shown as the page comes, before any observer has said where it is.
    await waitFor(() => expect(images()).toEqual(['blob:quillory://app/1']));
    FakeObserver.move(1, 'in view');
    expect(pageUrls()).toEqual([pageUrl(1)]);
  });

  it('places an image once it is decoded, shown at once, and lets it go when the page went meanwhile', async () => {
    const decodes: Array<() => void> = [];
    Object.defineProperty(HTMLImageElement.prototype, 'decode', {
      configurable: true,
      value: () => new Promise<void>((resolve) => decodes.push(resolve)),
    });
    try {
      const view = await showPages([LETTER, LETTER]);
      FakeObserver.move(2, 'in view');
      await answerOf(pageUrl(1), png());
      await answerOf(pageUrl(2), png());
      await waitFor(() => expect(decodes).toHaveLength(2));
      expect(images()).toEqual([]);
      await act(async () => decodes[0]!());
      expect(images()).toEqual(['blob:quillory://app/1']);
      expect(document.querySelector('[data-page="1"]')!.getAttribute('data-state')).toBe('shown');
      view.unmount();
      await act(async () => decodes[1]!());
      expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:quillory://app/2');
    } finally {
      delete (HTMLImageElement.prototype as { decode?: unknown }).decode;
    }
  });

  it('gives a page up once it is more than a screen away before it came, and asks again when it comes back', async () => {
    await showPages([LETTER, LETTER]);
    // The first page too, though it was asked for before the list came.
    FakeObserver.move(1, 'in view');
    FakeObserver.move(1, 'far');
    FakeObserver.move(1, 'in view');
    expect(asked.filter((a) => a.url === pageUrl(1)).map((a) => a.signal?.aborted)).toEqual([true, false]);
    FakeObserver.move(2, 'in view');
    const first = asked.find((a) => a.url === pageUrl(2))!;
    FakeObserver.move(2, 'near');
    expect(first.signal?.aborted).toBe(false);
    FakeObserver.move(2, 'far');
    expect(first.signal?.aborted).toBe(true);
    expect(document.querySelector('[data-page="2"]')!.getAttribute('data-state')).toBe('waiting');
    FakeObserver.move(2, 'in view');
    expect(pageUrls()).toEqual([pageUrl(1), pageUrl(1), pageUrl(2), pageUrl(2)]);
    await answerOf(pageUrl(2), png());
    await waitFor(() => expect(images()).toHaveLength(1));
    // A page on screen keeps its image when it scrolls away.
    FakeObserver.move(2, 'far');
    expect(images()).toHaveLength(1);
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
  });

  it('lets go of every request and image when the view closes or another document opens', async () => {
    const view = await showPages([LETTER, LETTER, LETTER]);
    FakeObserver.move(1, 'in view');
    FakeObserver.move(2, 'in view');
    await answerOf(pageUrl(1), png());
    await waitFor(() => expect(images()).toEqual(['blob:quillory://app/1']));
    view.rerender(<PdfPagesView fileSource={OTHER} title="其他.pdf" fullHeight />);
    expect(asked.find((a) => a.url === pageUrl(2))!.signal?.aborted).toBe(true);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:quillory://app/1');
    expect(images()).toEqual([]);
    // Closed while the other document's list and first page are still on their way.
    const waiting = asked.filter((a) => a.url.startsWith(OTHER));
    expect(waiting.map((a) => a.url)).toEqual([pageUrl(1).replace(SOURCE, OTHER), `${OTHER}/pages`]);
    view.unmount();
    expect(waiting.map((a) => a.signal?.aborted)).toEqual([true, true]);
  });

  it('shows the failure on a page the shell could not draw, and keeps the others', async () => {
    await showPages([LETTER, { width: 10, height: 100000 }, LETTER]);
    FakeObserver.move(1, 'in view');
    FakeObserver.move(2, 'in view');
    FakeObserver.move(3, 'in view');
    await answerOf(pageUrl(1), png());
    await answerOf(pageUrl(2), new Response('not found', { status: 404 }));
    await answerOf(pageUrl(3), png());
    await waitFor(() => expect(images()).toHaveLength(2));
    const [first, third] = Array.from(document.querySelectorAll('[data-testid="archive-pdf-page"] img'));
    fireEvent.load(first!);
    fireEvent.error(third!);
    const pages = Array.from(document.querySelectorAll('[data-testid="archive-pdf-page"]'));
    expect(pages.map((page) => page.getAttribute('data-state'))).toEqual(['shown', 'failed', 'failed']);
    expect(pages[1]!.textContent).toBe(PDF_PREVIEW_FAILED);
    expect(pages[2]!.textContent).toBe(PDF_PREVIEW_FAILED);
    expect(pages[1]!.querySelector('img')).toBeNull();
  });

  it.each([
    ['a refused list', { pages: [] }, 404],
    ['no pages', { pages: [] }, 200],
    ['no list', { other: 1 }, 200],
    ['sizes that are no numbers', { pages: [{ width: '612', height: 792 }] }, 200],
    ['no JSON at all', '<html>', 200],
  ])('fails as a whole with %s', async (_name, body, status) => {
    render(<PdfPagesView fileSource={SOURCE} title="x.pdf" fullHeight />);
    await answerOf(`${SOURCE}/pages`, new Response(JSON.stringify(body), { status }));
    expect((await screen.findByRole('alert')).textContent).toBe(PDF_PREVIEW_FAILED);
    expect(document.querySelector('[data-testid="archive-pdf-page"]')).toBeNull();
    // The first page, asked for beside the list, is given up with it.
    expect(asked.find((a) => a.url === pageUrl(1))!.signal?.aborted).toBe(true);
  });
});

describe('reading and sizing the pages', () => {
  it('reads the list as the shell writes it', async () => {
    const read = readPdfPages(SOURCE);
    await answerOf(`${SOURCE}/pages`, new Response(JSON.stringify({ pages: [LETTER] })));
    await expect(read).resolves.toEqual([LETTER]);
  });

  it.each([
    [400, 1, 400],
    [401, 1, 600],
    [700, 2, 1400],
    [10, 1, 200],
    [5000, 3, 2400],
    [-32, 0, 200],
  ])('draws a box %i wide at pixel ratio %i with %i pixels', (css, ratio, width) => {
    expect(pdfDrawWidth(css, ratio)).toBe(width);
  });

  it.each([
    [{ width: 612, height: 792 }, 792 / 612],
    [{ width: 1, height: 100 }, 4],
    [{ width: 100, height: 1 }, 0.25],
    [{ width: 0, height: 0 }, 1.294],
  ])('keeps a page of %j at a height ratio of %f', (size, ratio) => {
    expect(pdfPageRatio(size)).toBeCloseTo(ratio);
  });
});
