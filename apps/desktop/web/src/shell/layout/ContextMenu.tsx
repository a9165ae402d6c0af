import { useEffect, useRef, type ReactNode } from 'react';

export interface ContextMenuItem {
  label: string;
  icon?: ReactNode;
  shortcut?: string;
  danger?: boolean;
  disabled?: boolean;
  onClick: () => void;
}

export interface ContextMenuProps {
  open: boolean;
  x: number;
  y: number;
  items: readonly ContextMenuItem[];
  onClose: () => void;
}

/** Where the menu goes: at the pointer, moved back inside the window. */
export function contextMenuPosition(
  x: number,
  y: number,
  itemCount: number,
  viewport: { width: number; height: number },
): { left: number; top: number } {
  return {
    left: Math.min(x, viewport.width - 200),
    top: Math.min(y, viewport.height - 40 * itemCount - 16),
  };
}

export function ContextMenu({ open, x, y, items, onClose }: ContextMenuProps): JSX.Element | null {
  const menuRef = useRef<HTMLDivElement>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

  useEffect(() => {
    if (!open) return undefined;
    const onPointerDown = (event: MouseEvent): void => {
      const menu = menuRef.current;
      if (menu !== null && event.target instanceof Node && menu.contains(event.target)) return;
      onCloseRef.current();
    };
    const onKeyDown = (event: KeyboardEvent): void => {
      if (event.key === 'Escape') onCloseRef.current();
    };
    // The press that opened the menu must not close it again.
    const timer = window.setTimeout(() => document.addEventListener('mousedown', onPointerDown), 0);
    document.addEventListener('keydown', onKeyDown);
    return () => {
      window.clearTimeout(timer);
      document.removeEventListener('mousedown', onPointerDown);
      document.removeEventListener('keydown', onKeyDown);
    };
  }, [open]);

  if (!open) return null;
  const { left, top } = contextMenuPosition(x, y, items.length, { width: window.innerWidth, height: window.innerHeight });
  return (
    <div
      ref={menuRef}
      role="menu"
      className="fixed z-[80] min-w-[180px] rounded-xl border border-paper-200 bg-white p-1 shadow-floating"
      style={{ left, top }}
    >
      {items.map((item, index) => (
        <button
          key={`${item.label}-${index}`}
          type="button"
          role="menuitem"
          aria-disabled={item.disabled ? 'true' : undefined}
          className={`flex h-9 w-full items-center gap-2 rounded-lg px-2.5 text-left text-sm ${
            item.danger ? 'text-rose-600 hover:bg-rose-50' : 'text-ink-700 hover:bg-paper-100'
          } ${item.disabled ? 'cursor-not-allowed opacity-40' : ''}`}
          onClick={() => {
            if (item.disabled) return;
            item.onClick();
            onCloseRef.current();
          }}
        >
          {item.icon}
          <span className="flex-1">{item.label}</span>
          {item.shortcut !== undefined && <span className="text-xs text-ink-400">{item.shortcut}</span>}
        </button>
      ))}
    </div>
  );
}
