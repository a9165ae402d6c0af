import { create } from 'zustand';

export type RuntimeStatus = 'connected' | 'disconnected';

interface RuntimeStatusState {
  runtimeStatus: RuntimeStatus;
  setRuntimeStatus: (status: RuntimeStatus) => void;
}

export const useRuntimeStatusStore = create<RuntimeStatusState>()((set) => ({
  runtimeStatus: 'connected',
  setRuntimeStatus: (status) => set({ runtimeStatus: status }),
}));
