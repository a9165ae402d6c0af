import { useState } from 'react';
import { PanelLeft, PanelLeftClose, Settings } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import type { RouteKey } from '../navigation/routeKeys';
import { languageCodeOf, productName } from '../i18n/language';
import { MORE_NAV_ITEMS, NAV_ITEMS, type NavItem } from './navItems';

export interface SidebarProps {
  activeRoute: RouteKey;
  onNavigate: (route: RouteKey) => void;
  onOpenSettings: () => void;
}

interface NavButtonProps {
  item: NavItem;
  selected: boolean;
  collapsed: boolean;
  onNavigate: (route: RouteKey) => void;
}

function NavButton({ item, selected, collapsed, onNavigate }: NavButtonProps): JSX.Element {
  const { t } = useTranslation();
  const Icon = item.icon;
  return (
    <button
      type="button"
      data-route={item.route}
      aria-current={selected ? 'page' : undefined}
      aria-label={collapsed ? t(item.label) : undefined}
      title={collapsed ? t(item.label) : undefined}
      className={`app-sidebar-item flex h-10 w-full items-center gap-2.5 rounded-xl border border-transparent px-3 text-sm font-medium transition ${
        selected ? 'is-selected shadow-soft' : ''
      } ${collapsed ? 'justify-center !px-0' : ''}`}
      onClick={() => onNavigate(item.route)}
    >
      <Icon size={16} className={selected ? 'text-moss-600' : 'text-ink-400'} aria-hidden="true" />
      {!collapsed && <span>{t(item.label)}</span>}
    </button>
  );
}

export function Sidebar({ activeRoute, onNavigate, onOpenSettings }: SidebarProps): JSX.Element {
  const { i18n } = useTranslation();
  const [collapsed, setCollapsed] = useState(false);
  return (
    <aside
      className={`app-sidebar flex h-full shrink-0 flex-col border-r px-3 py-4 transition-[width] duration-200 ${
        collapsed ? 'w-[60px]' : 'w-[190px]'
      }`}
      data-collapsed={collapsed ? 'true' : 'false'}
    >
      <div className={`flex items-center gap-2.5 ${collapsed ? 'justify-center' : ''}`}>
        <img
          src="/app-icon.png"
          alt="羽笺"
          draggable={false}
          className={`select-none rounded-xl ${collapsed ? 'h-8 w-8' : 'h-10 w-10'}`}
        />
        {!collapsed && <span className="text-base font-bold">{productName(languageCodeOf(i18n.language))}</span>}
      </div>
      <nav className="mt-6 flex flex-col gap-1.5">
        {NAV_ITEMS.map((item) => (
          <NavButton key={item.route} item={item} selected={item.route === activeRoute} collapsed={collapsed} onNavigate={onNavigate} />
        ))}
        <hr className="app-sidebar-divider my-2 border-t" aria-hidden="true" />
        {MORE_NAV_ITEMS.map((item) => (
          <NavButton key={item.route} item={item} selected={item.route === activeRoute} collapsed={collapsed} onNavigate={onNavigate} />
        ))}
      </nav>
      <div className={`app-sidebar-footer mt-auto flex gap-1.5 p-1.5 ${collapsed ? 'flex-col items-center' : 'items-center'}`}>
        {collapsed ? (
          <>
            <button type="button" title="设置" className="app-button-ghost h-9 w-9 !p-0" onClick={onOpenSettings}>
              <Settings size={16} aria-hidden="true" />
            </button>
            <button type="button" title="展开侧栏" className="app-button-ghost h-9 w-9 !p-0" onClick={() => setCollapsed(false)}>
              <PanelLeft size={16} aria-hidden="true" />
            </button>
          </>
        ) : (
          <>
            <button type="button" className="app-button-ghost h-9 flex-1 justify-start" onClick={onOpenSettings}>
              <Settings size={16} aria-hidden="true" />
              <span>设置</span>
            </button>
            <button type="button" title="收起侧栏" className="app-button-ghost h-9 w-9 !p-0" onClick={() => setCollapsed(true)}>
              <PanelLeftClose size={16} aria-hidden="true" />
            </button>
          </>
        )}
      </div>
    </aside>
  );
}
