import { create } from 'zustand';
import { pushAddress } from './historyPlaces';
import { mayLeavePage } from './leavePage';
import type { RouteKey } from './routeKeys';

export type GraphDepth = 1 | 2;

export interface GraphFocus {
  nodeId: string;
  depth: GraphDepth;
}

export interface NavigationState {
  activeRoute: RouteKey;
  searchQuery: string;
  graphFocus: GraphFocus | null;
  selectedPerson: unknown;
  selectedProfile: unknown;
  setActiveRoute: (route: RouteKey) => void;
  setSearchQuery: (text: string) => void;
  setSelectedPerson: (value: unknown) => void;
  setSelectedProfile: (value: unknown) => void;
  clearGraphFocus: () => void;
  /**
   * Shows the graph focused on a node and records it as a new history entry; leaving a page
   * whose form holds unsaved text asks first.
   */
  navigateToGraphFocus: (nodeId: string, depth?: GraphDepth) => void;
  /**
   * Shows the graph focused on a node without touching the history; for following a location
   * the browser already moved to (back, forward, start).
   */
  showGraphFocus: (focus: GraphFocus) => void;
}

export function graphFocusPath(nodeId: string, depth: GraphDepth): string {
  return `/graph?focus=${encodeURIComponent(nodeId)}&depth=${depth}`;
}

export const useNavigationStore = create<NavigationState>()((set, get) => ({
  activeRoute: 'today',
  searchQuery: '',
  graphFocus: null,
  selectedPerson: null,
  selectedProfile: null,
  setActiveRoute: (route) => set({ activeRoute: route }),
  setSearchQuery: (text) => set({ searchQuery: text }),
  setSelectedPerson: (value) => set({ selectedPerson: value }),
  setSelectedProfile: (value) => set({ selectedProfile: value }),
  clearGraphFocus: () => set({ graphFocus: null }),
  navigateToGraphFocus: (nodeId, depth = 1) => {
    if (!mayLeavePage(get().activeRoute, 'graph')) return;
    pushAddress(graphFocusPath(nodeId, depth));
    set({ activeRoute: 'graph', graphFocus: { nodeId, depth } });
  },
  showGraphFocus: (focus) => set({ activeRoute: 'graph', graphFocus: focus }),
}));
