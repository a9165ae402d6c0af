import { describe, expect, it } from 'vitest';
import { avatarImageSource } from '../../../entities/person';
import type { GraphEdge, GraphNode } from '../api/graphTypes';
import { initialsOf, litAround, visEdgeStyle, visNodeStyle, type StyleContext } from './graphStyles';

const person = (avatar: string | null, metadata: Record<string, unknown> = {}): GraphNode => ({
  id: 'p',
  type: 'person',
  label: 'ada',
  ref_id: 1,
  title: null,
  avatar,
  tags: [],
  size: null,
  color: null,
  degree: 0,
  metadata: { importance: 3, is_starred: false, tag_ids: [], ...metadata },
  x: null,
  y: null,
});

const context = (change: Partial<StyleContext> = {}): StyleContext => ({
  avatarMode: true,
  circleColorMode: false,
  detail: false,
  active: null,
  avatarSource: avatarImageSource,
  ...change,
});

describe('node pictures', () => {
  it.each<[string | null, string, string | undefined]>([
    [null, 'dot', undefined],
    ['preset:cartoon-7', 'circularImage', '/avatars/avatar-07.svg'],
    ['data:image/png;base64,AAAA', 'circularImage', 'data:image/png;base64,AAAA'],
    ['quillory://app/attachments/x', 'circularImage', 'quillory://app/attachments/x'],
  ])('%s is drawn as %s', (avatar, shape, image) => {
    const style = visNodeStyle(person(avatar), context());
    expect(style.shape).toBe(shape);
    expect(style.image).toBe(image);
  });

  it.each(['https://example.com/a.png', 'http://10.0.0.1/x.jpg', 'file:///etc/passwd', 'javascript:alert(1)'])(
    'draws the initial instead of fetching %s',
    (avatar) => {
      const style = visNodeStyle(person(avatar), context());
      expect(style.shape).toBe('circularImage');
      expect(style.image?.startsWith('data:image/svg+xml;charset=utf-8,')).toBe(true);
      expect(decodeURIComponent(style.image ?? '')).toContain('>A</text>');
      expect(style.image).not.toContain(encodeURIComponent(avatar));
    },
  );

  it('draws dots in dot mode whatever the avatar', () => {
    expect(visNodeStyle(person('preset:cartoon-7'), context({ avatarMode: false })).shape).toBe('dot');
  });
});

describe('node and edge emphasis', () => {
  const edges = [
    { id: 'e1', source: 'p', target: 'q', type: 'relationship', strength: 4, label: null, relation_type: '同事' },
    { id: 'e2', source: 'q', target: 'r', type: 'person_tag', strength: null, label: null, relation_type: null },
  ] as GraphEdge[];
  const shown = [{ id: 'p' }, { id: 'q' }, { id: 'r' }];

  it('marks starred and stale persons and dims what is away from the active node', () => {
    expect(visNodeStyle(person(null, { is_starred: true }), context({ detail: true })).color.border).toBe('#f59e0b');
    expect(visNodeStyle(person(null, { is_starred: true }), context({ detail: true })).borderWidth).toBe(3);
    expect(visNodeStyle(person(null, { is_stale_90d: true }), context()).color.border).toBe('#ef4444');
    const away = litAround('r', shown, edges);
    expect(visNodeStyle(person(null), context({ active: away })).opacity).toBe(0.18);
    expect(visNodeStyle(person(null), context({ active: litAround('q', shown, edges) })).opacity).toBe(1);
  });

  it('dims nothing around an active node that is not shown', () => {
    expect(litAround('gone', shown, edges)).toBeNull();
    expect(litAround('r', shown.slice(0, 2), edges)).toBeNull();
  });

  it('labels relationship edges and dashes tag edges', () => {
    const relationship = visEdgeStyle(edges[0]!, { active: null, dynamicCurves: true });
    expect(relationship).toMatchObject({ label: '同事', width: 4, dashes: false, smooth: { type: 'dynamic', roundness: 0.22 } });
    const tag = visEdgeStyle(edges[1]!, { active: litAround('p', shown, edges), dynamicCurves: false });
    expect(tag).toMatchObject({ width: 0.5, dashes: true, smooth: { type: 'continuous' } });
    expect(tag.label).toBeUndefined();
  });
});

describe('initialsOf', () => {
  // The fallback picture's initial is taken as every avatar's is: bidirectional controls are no
  // letter of the name.
  it.each([
    ['ada', 'A'],
    ['\u202Eada', 'A'],
    ['\u2067\u200F 林小雨', '林'],
    ['  ', '?'],
    ['\u202E', '?'],
    ['𠀋山', '𠀋'],
  ])('%j gives %s', (label, initial) => {
    expect(initialsOf(label)).toBe(initial);
  });
});
