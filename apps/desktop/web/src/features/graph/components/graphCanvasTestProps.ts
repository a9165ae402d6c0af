import type { GraphCanvasProps } from './graphCanvasProps';

/** A canvas's props with nothing asked of it yet, for the canvas tests to start from. */
export const QUIET_CANVAS_PROPS: GraphCanvasProps = {
  nodes: [],
  edges: [],
  layoutKey: 'global',
  avatarMode: false,
  circleColorMode: false,
  selectedId: null,
  focusRequest: null,
  fitCounter: 0,
  relayoutCounter: 0,
  zoomCommand: null,
  avatarSource: () => null,
  onSelect: () => undefined,
};
