import { describe, expect, it } from 'vitest';
import type { GraphEdge, GraphNode } from '../api/graphTypes';
import { dedupeById } from '../api/unpackGraph';
import {
  defaultGraphFilter,
  edgeStrength,
  findCentre,
  isGraphEmpty,
  nodeBaseSize,
  nodeDrawnSize,
  relationTypesOf,
  searchGraph,
  visibleSubset,
  type GraphFilter,
} from './graphModel';

function node(id: string, type: string, extra: Partial<GraphNode> = {}): GraphNode {
  return {
    id,
    type,
    label: id,
    ref_id: Number(id.replace(/\D/g, '')) || 1,
    title: null,
    avatar: null,
    tags: type === 'person' ? [] : null,
    size: null,
    color: null,
    degree: 0,
    metadata: type === 'person' ? { importance: 3, is_starred: false, tag_ids: [] } : null,
    x: null,
    y: null,
    ...extra,
  };
}

function edge(id: string, type: string, source: string, target: string, extra: Partial<GraphEdge> = {}): GraphEdge {
  return {
    id,
    source,
    target,
    type,
    edge_type: type,
    source_type: null,
    target_type: null,
    relation_type: null,
    strength: null,
    label: null,
    weight: null,
    metadata: null,
    ...extra,
  };
}

const person = (id: string, metadata: Record<string, unknown> = {}, extra: Partial<GraphNode> = {}): GraphNode =>
  node(id, 'person', { metadata: { importance: 3, is_starred: false, tag_ids: [], ...metadata }, ...extra });

// The owner, three persons, an organization one person belongs to and one nobody belongs to,
// two tags (7 carried by p1, 8 by nobody), a project with p2 as member.
const NODES: GraphNode[] = [
  node('me', 'self'),
  person('p1', { is_starred: true, tag_ids: [7] }, { tags: ['Climbing'] }),
  person('p2', { is_stale_90d: true }),
  person('p3'),
  node('o1', 'organization'),
  node('o2', 'organization'),
  node('t7', 'tag', { ref_id: 7 }),
  node('t8', 'tag', { ref_id: 8 }),
  node('j1', 'project'),
];
const EDGES: GraphEdge[] = [
  edge('sp1', 'self_person', 'me', 'p1'),
  edge('sp2', 'self_person', 'me', 'p2'),
  edge('r12', 'relationship', 'p1', 'p2', { strength: 3, relation_type: '同事' }),
  edge('r13', 'relationship', 'p1', 'p3', { strength: 5, relation_type: '朋友' }),
  edge('po1', 'person_organization', 'p1', 'o1'),
  edge('pt17', 'person_tag', 'p1', 't7'),
  edge('jp2', 'project_person', 'j1', 'p2'),
];

const ids = (items: ReadonlyArray<{ id: string }>): string[] => items.map((item) => item.id);
const withFilter = (change: Partial<GraphFilter>): GraphFilter => ({ ...defaultGraphFilter(), ...change });

describe('visibleSubset', () => {
  it.each<[string, Partial<GraphFilter>, string | null, string[], string[]]>([
    [
      'default: no projects, no unjoined organization or tag',
      {},
      null,
      ['me', 'p1', 'p2', 'p3', 'o1', 't7'],
      ['sp1', 'sp2', 'r12', 'r13', 'po1', 'pt17'],
    ],
    [
      'projects without project edges are isolated nodes',
      { visibleTypes: new Set(['self', 'person', 'organization', 'tag', 'project']) },
      null,
      ['me', 'p1', 'p2', 'p3', 'o1', 't7', 'j1'],
      ['sp1', 'sp2', 'r12', 'r13', 'po1', 'pt17'],
    ],
    [
      'hiding isolated nodes then drops them',
      { visibleTypes: new Set(['self', 'person', 'organization', 'tag', 'project']), showIsolated: false },
      null,
      ['me', 'p1', 'p2', 'p3', 'o1', 't7'],
      ['sp1', 'sp2', 'r12', 'r13', 'po1', 'pt17'],
    ],
    [
      'a tag keeps the owner and the persons carrying it',
      { tagId: 7 },
      null,
      ['me', 'p1', 'o1', 't7'],
      ['sp1', 'po1', 'pt17'],
    ],
    ['starred persons only', { starredOnly: true }, null, ['me', 'p1', 'o1', 't7'], ['sp1', 'po1', 'pt17']],
    ['stale persons only', { staleOnly: true }, null, ['me', 'p2'], ['sp2']],
    [
      'a minimum strength of 4 hides only weaker relationship edges',
      { minStrength: 4 },
      null,
      ['me', 'p1', 'p2', 'p3', 'o1', 't7'],
      ['sp1', 'sp2', 'r13', 'po1', 'pt17'],
    ],
    [
      'a relation type keeps relationship edges of that type only',
      { relationType: '同事' },
      null,
      ['me', 'p1', 'p2', 'p3', 'o1', 't7'],
      ['sp1', 'sp2', 'r12', 'po1', 'pt17'],
    ],
    [
      'hidden edge kinds',
      { visibleEdgeTypes: new Set(['relationship']), showIsolated: false },
      null,
      ['p1', 'p2', 'p3'],
      ['r12', 'r13'],
    ],
    [
      'the centre of a project ego view stays while projects are switched off',
      { showIsolated: false },
      'j1',
      ['me', 'p1', 'p2', 'p3', 'o1', 't7', 'j1'],
      ['sp1', 'sp2', 'r12', 'r13', 'po1', 'pt17'],
    ],
  ])('%s', (_name, change, pinned, nodes, edges) => {
    const subset = visibleSubset(NODES, EDGES, withFilter(change), pinned);
    expect(ids(subset.nodes)).toEqual(nodes);
    expect(ids(subset.edges)).toEqual(edges);
  });

  it('shows project edges to the pinned centre once switched on', () => {
    const subset = visibleSubset(NODES, EDGES, withFilter({ visibleEdgeTypes: new Set(['project_person']) }), 'j1');
    expect(ids(subset.edges)).toEqual(['jp2']);
  });
});

describe('edgeStrength', () => {
  it.each<[Partial<GraphEdge>, number]>([
    [{ strength: 4, weight: 2 }, 4],
    [{ weight: 2 }, 2],
    [{ metadata: { strength: 5 } }, 5],
    [{}, 1],
  ])('%j gives %i', (extra, expected) => {
    expect(edgeStrength(edge('e', 'relationship', 'a', 'b', extra))).toBe(expected);
  });
});

describe('node size', () => {
  it.each<[string, number, number, number]>([
    ['self', 3, 0, 62],
    ['self', 3, 30, 70],
    ['person', 3, 0, 42],
    ['person', 5, 8, 54],
    ['person', 10, 8, 56],
    ['organization', 3, 2, 28],
    ['organization', 3, 40, 34],
    ['project', 3, 6, 40],
    ['project', 3, 20, 40],
    ['tag', 3, 0, 18],
    ['tag', 3, 9, 23],
    ['other', 3, 12, 23],
  ])('%s with importance %i and degree %i has base %i', (type, importance, degree, base) => {
    expect(nodeBaseSize(type, importance, degree)).toBe(base);
  });

  it.each<[string, Record<string, unknown> | null, number | null, number]>([
    ['self', null, 0, 62 / 1.65],
    ['self', null, null, 62 / 1.65],
    ['person', { importance: 1 }, 0, 23.03030303030303],
    ['person', null, null, 42 / 1.65],
    ['person', { importance: 5 }, 8, 54 / 1.65],
    ['person', { importance: 'high' }, 0, 42 / 1.65],
    ['organization', null, 0, 20],
    ['project', null, 0, 34 / 1.65],
    ['tag', null, 0, 16],
    ['tag', null, 5, 16],
    ['other', null, 0, 20],
  ])('%s with metadata %j and degree %s is drawn at %f', (type, metadata, degree, drawn) => {
    expect(nodeDrawnSize({ type, metadata, degree })).toBeCloseTo(drawn, 10);
  });
});

describe('dedupeById', () => {
  it.each<[string[], string[]]>([
    [[], []],
    [['a', 'b'], ['a', 'b']],
    [['a', 'a'], ['a']],
    [['a', 'b', 'a', 'c', 'b'], ['a', 'b', 'c']],
  ])('%j keeps %j', (input, kept) => {
    expect(dedupeById(input.map((id) => ({ id }))).map((item) => item.id)).toEqual(kept);
  });

  it('keeps the first item of a repeated id', () => {
    const repeated = [edge('person-tag-x', 'person_tag', 'p', 't', { label: 'first' }), edge('person-tag-x', 'person_tag', 'p', 't', { label: 'second' })];
    expect(dedupeById(repeated)).toEqual([repeated[0]]);
  });
});

describe('searchGraph', () => {
  const nodes = [
    person('p1', {}, { label: 'Alice', tags: ['Climbing'] }),
    person('p2', { organization_name: 'Acme' }, { label: 'Bob', title: 'Engineer' }),
    person('p3', { bio: 'Likes chess' }, { label: 'Carol' }),
    ...Array.from({ length: 10 }, (_, index) => person(`q${index}`, {}, { label: `Zed ${index}` })),
  ];
  it.each<[string, Array<[string, string]>]>([
    ['', []],
    ['   ', []],
    ['alice', [['p1', '名称匹配']]],
    [' ENGINEER ', [['p2', '标题匹配']]],
    ['climb', [['p1', '标签匹配']]],
    ['acme', [['p2', '组织匹配']]],
    ['chess', [['p3', '档案匹配']]],
  ])('%j finds %j', (text, expected) => {
    expect(searchGraph(nodes, text).map((match) => [match.node.id, match.reason])).toEqual(expected);
  });

  it('lists at most eight matches', () => {
    expect(searchGraph(nodes, 'zed')).toHaveLength(8);
  });
});

describe('findCentre, relation types and the empty state', () => {
  it.each<[string, string | undefined]>([
    ['p2', 'p2'],
    ['person-3', 'p3'],
    ['tag-7', 't7'],
    ['person-0', undefined],
    ['person-x', undefined],
    ['person-99', undefined],
  ])('%s finds %s', (text, expected) => {
    expect(findCentre(NODES, text)?.id).toBe(expected);
  });

  it('lists the relation types of all relationship edges once, first seen first', () => {
    expect(relationTypesOf([...EDGES, edge('r9', 'relationship', 'p2', 'p3', { relation_type: '同事' }), edge('r0', 'relationship', 'p2', 'p3', { relation_type: '' })])).toEqual(['同事', '朋友']);
  });

  it('counts the owner alone as an empty graph', () => {
    expect(isGraphEmpty([node('me', 'self')])).toBe(true);
    expect(isGraphEmpty([node('me', 'self'), node('t7', 'tag')])).toBe(false);
  });
});
