import { describe, expect, it } from 'vitest';
import { NodePlaces } from './nodePlaces';

const at = (id: string, x: number | null, y: number | null) => ({ id, x, y });

describe('NodePlaces', () => {
  it('puts nodes where the native layout placed them and keeps a dragged one through a refresh', () => {
    const places = new NodePlaces();
    expect(places.follow([at('a', 1, 2), at('b', 3, 4)])).toBe(true);
    expect(places.get('a')).toEqual({ x: 1, y: 2 });
    places.move('a', { x: 50, y: 60 });
    // The same native places: nothing moves, the dragged node stays where it was left.
    expect(places.follow([at('a', 1, 2), at('b', 3, 4)])).toBe(false);
    expect(places.get('a')).toEqual({ x: 50, y: 60 });
    // A new native place moves it; a node that went is dropped.
    expect(places.follow([at('a', 7, 8)])).toBe(true);
    expect(places.snapshot()).toEqual({ a: { x: 7, y: 8 } });
  });

  it('puts every node back where the native layout placed it', () => {
    const places = new NodePlaces();
    places.follow([at('a', 1, 2)]);
    places.move('a', { x: 9, y: 9 });
    places.reset();
    expect(places.get('a')).toEqual({ x: 1, y: 2 });
  });

  it('gives nodes without a native place spots of their own', () => {
    const places = new NodePlaces();
    places.follow([at('a', null, null), at('b', null, null), at('c', Number.NaN, 1)]);
    const spots = Object.values(places.snapshot()).map(({ x, y }) => `${x.toFixed(3)},${y.toFixed(3)}`);
    expect(new Set(spots).size).toBe(3);
  });

  it('counts each change so that derived places are made anew', () => {
    const places = new NodePlaces();
    const versions = [places.version];
    places.follow([at('a', 1, 2)]);
    versions.push(places.version);
    places.follow([at('a', 1, 2)]);
    versions.push(places.version);
    places.move('a', { x: 0, y: 0 });
    versions.push(places.version);
    expect(versions).toEqual([0, 1, 1, 2]);
  });
});
