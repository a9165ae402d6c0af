import { describe, expect, it } from 'vitest';
import type { GraphData, PackedGraph } from '../../../shell/bridge/generated/commands';
import { edgeIdOfEnds, graphOfAnswer, unpackGraph } from './unpackGraph';

const A = '0a000000-0000-4000-8000-000000000000';
const B = '0b000000-0000-4000-8000-000000000000';
const T = '0c000000-0000-4000-8000-000000000000';

// The native packing test's small graph, in both forms: the packed text is the one that test
// expects the native side to write.
const PACKED_TEXT =
  '{"texts":["person","CTO","朋友","tag","#f00","person_tag","relationship"],' +
  '"keys":[["importance","tag_ids"],["direction","notes"]],' +
  `"nodes":{"id":["${A}","${B}","${T}"],` +
  '"type":[1,1,4],"label":["Ada","Bob","朋友"],"ref_id":[7,8,9],"title":[2,0,0],' +
  '"avatar":[0,0,0],"tags":[[3,3],[],null],"size":[null,null,4],"color":[0,0,5],' +
  '"degree":[3,0,null],"metadata":[[0,5,[9,9]],[0,3,[]],null],' +
  '"x":[0.1,null,null],"y":[-120,null,null]},' +
  '"edges":{"source":[0,0,1],"target":[2,1,2],"type":[6,7,6],"edge_type":[6,7,0],' +
  '"source_type":[1,0,0],"target_type":[4,0,0],' +
  `"named":[1,2],"id":["relationship-${T}","person-tag-odd"],` +
  '"detailed":[1],"relation_type":[3],"strength":[4],"label":[3],"weight":[4],' +
  '"metadata":[[1,"undirected",null]]}}';

const PLAIN: GraphData = {
  nodes: [
    { id: A, type: 'person', label: 'Ada', ref_id: 7, title: 'CTO', avatar: null, tags: ['朋友', '朋友'], size: null, color: null, degree: 3, metadata: { importance: 5, tag_ids: [9, 9] }, x: 0.1, y: -120 },
    { id: B, type: 'person', label: 'Bob', ref_id: 8, title: null, avatar: null, tags: [], size: null, color: null, degree: 0, metadata: { importance: 3, tag_ids: [] }, x: null, y: null },
    { id: T, type: 'tag', label: '朋友', ref_id: 9, title: null, avatar: null, tags: null, size: 4, color: '#f00', degree: null, metadata: null, x: null, y: null },
  ],
  edges: [
    { id: `person-tag-${A}-${T}`, source: A, target: T, type: 'person_tag', edge_type: 'person_tag', source_type: 'person', target_type: 'tag', relation_type: null, strength: null, label: null, weight: null, metadata: null },
    { id: `relationship-${T}`, source: A, target: B, type: 'relationship', edge_type: 'relationship', source_type: null, target_type: null, relation_type: '朋友', strength: 4, label: '朋友', weight: 4, metadata: { direction: 'undirected', notes: null } },
    { id: 'person-tag-odd', source: B, target: T, type: 'person_tag', edge_type: null, source_type: null, target_type: null, relation_type: null, strength: null, label: null, weight: null, metadata: null },
  ],
};

describe('unpackGraph', () => {
  it('gives the plain graph back, field for field and key for key', () => {
    const graph = unpackGraph(JSON.parse(PACKED_TEXT) as PackedGraph);
    expect(graph).toEqual(PLAIN);
    // The same text as the plain answer: keys in the plain form's order too.
    expect(JSON.stringify(graph)).toBe(JSON.stringify(PLAIN));
  });

  it('keeps a metadata key that names the prototype as a key of its own', () => {
    const packed = JSON.parse(PACKED_TEXT) as PackedGraph;
    packed.keys[0] = ['__proto__', 'tag_ids'];
    const metadata = unpackGraph(packed).nodes[0]!.metadata as Record<string, unknown>;
    expect(Object.keys(metadata)).toEqual(['__proto__', 'tag_ids']);
    expect(Object.getPrototypeOf(metadata)).toBe(Object.prototype);
    expect(JSON.stringify(metadata)).toBe('{"__proto__":5,"tag_ids":[9,9]}');
  });

  it('passes a plain answer through unchanged', () => {
    expect(graphOfAnswer(PLAIN)).toBe(PLAIN);
    expect(graphOfAnswer({ nodes: [], edges: [] })).toEqual({ nodes: [], edges: [] });
  });

  it.each([
    ['self_person', 's', 'p', 'self-person-p'],
    ['person_organization', 'p', 'o', 'person-organization-p'],
    ['person_tag', 'p', 't', 'person-tag-p-t'],
    ['project_person', 'j', 'p', 'project-person-j-p'],
    ['project_organization', 'j', 'o', 'project-organization-j-o'],
    ['project_tag', 'j', 't', 'project-tag-j-t'],
    ['relationship', 'a', 'b', null],
  ])('makes the id of a %s edge from its ends', (type, source, target, id) => {
    expect(edgeIdOfEnds(type, source, target)).toBe(id);
  });
});
