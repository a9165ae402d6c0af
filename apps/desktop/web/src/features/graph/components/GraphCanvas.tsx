import type { GraphCanvasProps } from './graphCanvasProps';
import { FIXED_LAYOUT_NODE_LIMIT } from './graphStyles';
import { LargeGraphCanvas } from './LargeGraphCanvas';
import { SimulatedGraphCanvas } from './SimulatedGraphCanvas';

export type { FocusRequest, GraphCanvasProps, ZoomCommand } from './graphCanvasProps';

/**
 * The graph's canvas. A large graph is drawn where the native layout placed it, by a canvas
 * that draws only what the view shows; a small one settles under the simulation once and then
 * stays still.
 */
export function GraphCanvas(props: GraphCanvasProps): JSX.Element {
  return props.nodes.length > FIXED_LAYOUT_NODE_LIMIT ? <LargeGraphCanvas {...props} /> : <SimulatedGraphCanvas {...props} />;
}

