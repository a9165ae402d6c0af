import { Component, type ErrorInfo, type ReactNode } from 'react';
import { TriangleAlert } from 'lucide-react';
import { pageReload } from '../shell/ui/pageReload';

export interface AppErrorBoundaryProps {
  resetKey: string;
  onReturnToday: () => void;
  children?: ReactNode;
}

interface AppErrorBoundaryState {
  failed: boolean;
  message: string | null;
}

/** Keeps one failing page from taking the layout and the other pages with it. */
export class AppErrorBoundary extends Component<AppErrorBoundaryProps, AppErrorBoundaryState> {
  override state: AppErrorBoundaryState = { failed: false, message: null };

  static getDerivedStateFromError(failure: unknown): AppErrorBoundaryState {
    return { failed: true, message: failure instanceof Error ? failure.message : String(failure) };
  }

  override componentDidCatch(failure: unknown, info: ErrorInfo): void {
    console.error('[AppErrorBoundary]', failure, info.componentStack);
  }

  override componentDidUpdate(previous: AppErrorBoundaryProps): void {
    if (this.state.failed && previous.resetKey !== this.props.resetKey) this.setState({ failed: false, message: null });
  }

  private readonly returnToday = (): void => {
    this.setState({ failed: false, message: null });
    this.props.onReturnToday();
  };

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    const { message } = this.state;
    return (
      <div className="flex h-full items-center justify-center p-6">
        <div className="app-panel w-full max-w-lg p-6 text-center">
          <TriangleAlert size={28} className="mx-auto text-amber-600" aria-hidden="true" />
          <h2 className="mt-3 text-lg font-semibold text-ink-950">页面加载失败</h2>
          <p className="mt-1 text-sm text-ink-500">你可以刷新页面，或返回总览。</p>
          {message !== null && message !== '' && (
            <pre className="mt-4 max-h-40 overflow-auto whitespace-pre-wrap rounded-xl bg-paper-100 p-3 text-left text-xs text-ink-700">
              {message}
            </pre>
          )}
          <div className="mt-5 flex justify-center gap-3">
            <button type="button" className="app-button-secondary" onClick={() => pageReload.reload()}>
              刷新页面
            </button>
            <button type="button" className="app-button-primary" onClick={this.returnToday}>
              返回总览
            </button>
          </div>
        </div>
      </div>
    );
  }
}
