import { useEffect, type Dispatch, type MutableRefObject, type PointerEvent as ReactPointerEvent, type RefObject, type SetStateAction } from 'react';
import { toGraph, zoomAround, type GraphView } from './graphView';
import type { GraphScene } from './largeGraphScene';
import { nodeAt as nodeUnder, type Live } from './largeGraphLive';
import type { PaintState } from './paintOrder';

/** How far the pointer moves before a press becomes a drag, in pixels. */
const DRAG_START = 4;
/** How far beyond a dot's edge the pointer still finds it, in pixels. */
const HIT_SLACK = 3;

export interface GraphGestureHost {
  canvasRef: RefObject<HTMLCanvasElement>;
  liveRef: MutableRefObject<Live>;
  /** The scene drawn now. */
  scene: () => GraphScene;
  /** How its nodes are stacked now. */
  paint: () => Omit<PaintState, 'scale'>;
  setView: (view: GraphView) => void;
  requestDraw: () => void;
  setHoveredId: Dispatch<SetStateAction<string | null>>;
  setDraggedId: (id: string | null) => void;
  onSelect: (id: string) => void;
}

export interface GraphGestureHandlers {
  onPointerDown: (event: ReactPointerEvent<HTMLCanvasElement>) => void;
  onPointerMove: (event: ReactPointerEvent<HTMLCanvasElement>) => void;
  onPointerUp: (event: ReactPointerEvent<HTMLCanvasElement>) => void;
  onPointerCancel: (event: ReactPointerEvent<HTMLCanvasElement>) => void;
  onPointerLeave: () => void;
}

/**
 * What the pointer does on the large canvas: a click selects the node under it, a drag moves
 * that node or, off the nodes, the view; the wheel zooms round the pointer; a hover lights
 * the node under it. A click and a hover find the same node: the one whose drawn edge is
 * nearest, and of nodes under the pointer alike the one drawn on top.
 */
export function useGraphGestures(host: GraphGestureHost): GraphGestureHandlers {
  const { canvasRef, liveRef, setView, requestDraw, setHoveredId, setDraggedId } = host;
  // The wheel zooms round the pointer; it is taken from the page, which would scroll.
  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null) return undefined;
    const wheel = (event: WheelEvent): void => {
      const view = liveRef.current.view;
      if (view === null) return;
      event.preventDefault();
      const step = event.deltaMode === 1 ? 0.05 : event.deltaMode === 2 ? 1 : 0.0015;
      const box = canvas.getBoundingClientRect();
      setView(zoomAround(view, Math.exp(-event.deltaY * step), event.clientX - box.left, event.clientY - box.top));
    };
    canvas.addEventListener('wheel', wheel, { passive: false });
    return () => canvas.removeEventListener('wheel', wheel);
  }, []);

  const nodeAt = (x: number, y: number): number => nodeUnder(liveRef.current, host.scene(), host.paint(), x, y, HIT_SLACK);
  const local = (event: ReactPointerEvent): { x: number; y: number } => {
    const box = event.currentTarget.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  };
  const setCursor = (cursor: string): void => {
    if (canvasRef.current !== null) canvasRef.current.style.cursor = cursor;
  };

  const pointerDown = (event: ReactPointerEvent<HTMLCanvasElement>): void => {
    if (event.button !== 0) return;
    const at = local(event);
    liveRef.current.gesture = { pointer: event.pointerId, node: nodeAt(at.x, at.y), startX: at.x, startY: at.y, lastX: at.x, lastY: at.y, moved: false };
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const pointerMove = (event: ReactPointerEvent<HTMLCanvasElement>): void => {
    const live = liveRef.current;
    const at = local(event);
    const gesture = live.gesture;
    if (gesture === null || gesture.pointer !== event.pointerId) {
      const index = nodeAt(at.x, at.y);
      const id = index < 0 ? null : host.scene().nodes[index]!.id;
      setHoveredId((current) => (current === id ? current : id));
      setCursor(id === null ? 'default' : 'grab');
      return;
    }
    if (!gesture.moved && Math.hypot(at.x - gesture.startX, at.y - gesture.startY) < DRAG_START) return;
    const view = live.view;
    if (view === null) return;
    if (!gesture.moved) {
      gesture.moved = true;
      if (gesture.node >= 0) {
        setDraggedId(host.scene().nodes[gesture.node]!.id);
        setHoveredId(null);
      }
      setCursor('grabbing');
    }
    if (gesture.node >= 0) {
      live.places.move(host.scene().nodes[gesture.node]!.id, toGraph(view, at));
      requestDraw();
    } else {
      live.view = { ...view, offsetX: view.offsetX + at.x - gesture.lastX, offsetY: view.offsetY + at.y - gesture.lastY };
      requestDraw();
    }
    gesture.lastX = at.x;
    gesture.lastY = at.y;
  };
  const pointerUp = (event: ReactPointerEvent<HTMLCanvasElement>): void => {
    const live = liveRef.current;
    const gesture = live.gesture;
    if (gesture === null || gesture.pointer !== event.pointerId) return;
    live.gesture = null;
    if (!gesture.moved && gesture.node >= 0) host.onSelect(host.scene().nodes[gesture.node]!.id);
    if (gesture.moved && gesture.node >= 0) setDraggedId(null);
    setCursor(gesture.node >= 0 ? 'grab' : 'default');
  };
  const pointerLeave = (): void => {
    if (liveRef.current.gesture !== null) return;
    setHoveredId(null);
    setCursor('default');
  };

  return { onPointerDown: pointerDown, onPointerMove: pointerMove, onPointerUp: pointerUp, onPointerCancel: pointerUp, onPointerLeave: pointerLeave };
}
