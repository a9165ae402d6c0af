import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PdfPagesView } from './PdfPagesView';
import { PDF_PREVIEW_FAILED, pdfDrawWidth, pdfPageRatio, readPdfPages } from './pdfPages';

const SOURCE = '/attachments/0b6f2a1e-93c4-4d3e-8f7a-5c2b1d0e9a88';

/** An observer the test moves: `reveal(n)` brings page n into view. */
class FakeObserver {
  static all: FakeObserver[] = [];
  readonly targets: Element[] = [];
  constructor(private readonly callback: IntersectionObserverCallback) {
    FakeObserver.all.push(this);
  }
  observe(target: Element): void {
    this.targets.push(target);
  }
  disconnect(): void {
    this.targets.length = 0;
  }
  static reveal(page: number): void {
    for (const observer of FakeObserver.all) {
      const target = observer.targets.find((t) => t.getAttribute('data-page') === String(page));
      if (target !== undefined) {
        observer.callback([{ isIntersecting: true, target } as unknown as IntersectionObserverEntry], observer as unknown as IntersectionObserver);
      }
    }
  }
}

function answerPages(body: unknown, status = 200): void {
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string) => {
      expect(url).toBe(`${SOURCE}/pages`);
      return new Response(JSON.stringify(body), { status });
    }),
  );
}

function images(): string[] {
  return Array.from(document.querySelectorAll('[data-testid="archive-pdf-page"] img')).map((img) => img.getAttribute('src') ?? '');
}

beforeEach(() => {
  FakeObserver.all = [];
  vi.stubGlobal('IntersectionObserver', FakeObserver);
});
afterEach(() => {
  vi.unstubAllGlobals();
});

describe('the pages of a PDF', () => {
  it('are laid out one below another and each is asked for only once it comes into view', async () => {
    answerPages({ pages: [{ width: 612, height: 792 }, { width: 842, height: 595 }, { width: 612, height: 792 }] });
    render(<PdfPagesView fileSource={SOURCE} title="简历.pdf" fullHeight />);
    await waitFor(() => expect(document.querySelectorAll('[data-testid="archive-pdf-page"]')).toHaveLength(3));
    expect(images()).toEqual([]);
    act(() => FakeObserver.reveal(1));
    act(() => FakeObserver.reveal(3));
    const width = pdfDrawWidth(-32, window.devicePixelRatio);
    expect(images()).toEqual([`${SOURCE}/pages/1?width=${width}`, `${SOURCE}/pages/3?width=${width}`]);
    expect(screen.getAllByAltText('简历.pdf')).toHaveLength(2);
    // Images run nothing, and there is no frame at all.
    expect(document.querySelector('iframe, object, embed')).toBeNull();
  });

  it('shows the failure on a page the shell could not draw, and keeps the others', async () => {
    answerPages({ pages: [{ width: 612, height: 792 }, { width: 10, height: 100000 }] });
    render(<PdfPagesView fileSource={SOURCE} title="x.pdf" fullHeight={false} />);
    await waitFor(() => expect(document.querySelectorAll('[data-testid="archive-pdf-page"]')).toHaveLength(2));
    act(() => {
      FakeObserver.reveal(1);
      FakeObserver.reveal(2);
    });
    const [first, second] = Array.from(document.querySelectorAll('[data-testid="archive-pdf-page"] img'));
    fireEvent.load(first!);
    fireEvent.error(second!);
    const pages = Array.from(document.querySelectorAll('[data-testid="archive-pdf-page"]'));
    expect(pages.map((page) => page.getAttribute('data-state'))).toEqual(['shown', 'failed']);
    expect(pages[1]!.textContent).toBe(PDF_PREVIEW_FAILED);
    expect(pages[1]!.querySelector('img')).toBeNull();
  });

  it.each([
    ['a refused list', { pages: [] }, 404],
    ['no pages', { pages: [] }, 200],
    ['no list', { other: 1 }, 200],
    ['sizes that are no numbers', { pages: [{ width: '612', height: 792 }] }, 200],
    ['no JSON at all', '<html>', 200],
  ])('fails as a whole with %s', async (_name, body, status) => {
    answerPages(body, status);
    render(<PdfPagesView fileSource={SOURCE} title="x.pdf" fullHeight />);
    expect((await screen.findByRole('alert')).textContent).toBe(PDF_PREVIEW_FAILED);
    expect(document.querySelector('[data-testid="archive-pdf-page"]')).toBeNull();
  });
});

describe('reading and sizing the pages', () => {
  it('reads the list as the shell writes it', async () => {
    answerPages({ pages: [{ width: 612, height: 792 }] });
    await expect(readPdfPages(SOURCE)).resolves.toEqual([{ width: 612, height: 792 }]);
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
