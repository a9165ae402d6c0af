/** One call made of a recorded drawing context, with the state it was made in. */
export interface RecordedCall {
  name: string;
  args: unknown[];
  alpha: number;
  fill: unknown;
  stroke: unknown;
  width: number;
}

/** A circle of the path a fill or a stroke painted. */
export interface RecordedCircle {
  x: number;
  y: number;
  r: number;
}

/** A fill or a stroke, with the circles of its path. */
export interface RecordedPaint {
  kind: 'fill' | 'stroke';
  colour: unknown;
  alpha: number;
  width: number;
  circles: RecordedCircle[];
}

/**
 * A 2D drawing context for the canvas tests: it records what is asked of it, and every fill and
 * stroke with the circles of its path, in the order painted.
 */
export function recordingContext() {
  const calls: RecordedCall[] = [];
  const paints: RecordedPaint[] = [];
  let path: RecordedCircle[] = [];
  const state = { globalAlpha: 1, fillStyle: '' as unknown, strokeStyle: '' as unknown, lineWidth: 1, font: '', textAlign: '', textBaseline: '', lineJoin: '', lineCap: '' };
  const ctx = new Proxy(state, {
    get(target, key: string) {
      if (key in target) return target[key as keyof typeof target];
      return (...args: unknown[]) => {
        calls.push({ name: key, args, alpha: target.globalAlpha, fill: target.fillStyle, stroke: target.strokeStyle, width: target.lineWidth });
        if (key === 'beginPath') path = [];
        if (key === 'arc') path.push({ x: args[0] as number, y: args[1] as number, r: args[2] as number });
        if (key === 'fill' || key === 'stroke') {
          paints.push({
            kind: key,
            colour: key === 'fill' ? target.fillStyle : target.strokeStyle,
            alpha: target.globalAlpha,
            width: target.lineWidth,
            circles: path,
          });
        }
      };
    },
    set(target, key: string, value) {
      (target as Record<string, unknown>)[key] = value;
      return true;
    },
  }) as unknown as CanvasRenderingContext2D;
  const count = (name: string): number => calls.filter((call) => call.name === name).length;
  return { ctx, calls, paints, count };
}

/** The paints that hold a circle round a point. */
export const paintsAt = (paints: readonly RecordedPaint[], x: number, y: number): RecordedPaint[] =>
  paints.filter((paint) => paint.circles.some((circle) => Math.abs(circle.x - x) < 1e-6 && Math.abs(circle.y - y) < 1e-6));
