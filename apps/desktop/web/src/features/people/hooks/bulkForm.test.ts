import { describe, expect, it } from 'vitest';
import { batchHasChanges, bulkPayload, bulkRelationships, bulkResultText, emptyBulkForm, toggleBulkTag, type BulkForm } from './bulkForm';

function form(changes: Partial<BulkForm>): BulkForm {
  return { ...emptyBulkForm(), ...changes };
}

describe('bulkPayload', () => {
  it.each([
    ['nothing chosen', {}, { person_ids: [1, 2] }, false],
    ['delete mode sends only the delete', { deleteMode: true, city: '上海' }, { person_ids: [1, 2], delete: true }, true],
    ['only the source', { source: ' 会议 ' }, { person_ids: [1, 2], source: '会议' }, true],
    [
      'every person field',
      {
        relationship_type: '同事', organization_id: '8', city: ' 杭州 ', title: ' CTO ', starred: 'unstar' as const,
        importance: '5', closeness: '2', trust_level: '1', add_tag_ids: [3], remove_tag_ids: [4],
      },
      {
        person_ids: [1, 2], relationship_type: '同事', organization_id: 8, city: '杭州', title: 'CTO', is_starred: false,
        importance: 5, closeness: 2, trust_level: 1, add_tag_ids: [3], remove_tag_ids: [4],
      },
      true,
    ],
    ['blank texts are left out', { city: '  ', title: '' }, { person_ids: [1, 2] }, false],
  ])('%s', (_label, changes, expected, hasChanges) => {
    const payload = bulkPayload(form(changes), [1, 2]);
    expect(payload).toEqual(expected);
    expect(batchHasChanges(payload)).toBe(hasChanges);
  });
});

describe('toggleBulkTag', () => {
  it('moves a tag from one list to the other', () => {
    const added = toggleBulkTag(form({ remove_tag_ids: [3, 4] }), 'add_tag_ids', 3);
    expect(added.add_tag_ids).toEqual([3]);
    expect(added.remove_tag_ids).toEqual([4]);
    expect(toggleBulkTag(added, 'add_tag_ids', 3).add_tag_ids).toEqual([]);
  });
});

describe('bulkRelationships', () => {
  it('joins each selected person to each related person, none in delete mode', () => {
    const chosen = form({ related_person_ids: [7, 8], related_relation_type: '同学', related_strength: 4, related_notes: ' 校友 ' });
    expect(bulkRelationships(chosen, [1, 2]).map((r) => [r.source_person_id, r.target_person_id, r.relation_type, r.strength, r.notes])).toEqual([
      [1, 7, '同学', 4, '校友'],
      [1, 8, '同学', 4, '校友'],
      [2, 7, '同学', 4, '校友'],
      [2, 8, '同学', 4, '校友'],
    ]);
    expect(bulkRelationships({ ...chosen, deleteMode: true }, [1, 2])).toEqual([]);
  });
});

describe('bulkResultText', () => {
  it.each([
    [false, { batch: { requested: 3, updated: 3, skipped: 0, unreadable_ids: [] }, relationshipsCreated: 0, relationshipsFailed: 0 }, '批量修改完成：处理 3 位，跳过 0 位。'],
    [true, { batch: { requested: 2, updated: 1, skipped: 1, unreadable_ids: [] }, relationshipsCreated: 0, relationshipsFailed: 0 }, '批量删除完成：处理 1 位，跳过 1 位。'],
    [false, { batch: { requested: 2, updated: 2, skipped: 0, unreadable_ids: [] }, relationshipsCreated: 3, relationshipsFailed: 1 }, '批量修改完成：处理 2 位，跳过 0 位。新建关系 3 条。'],
    [false, { batch: null, relationshipsCreated: 0, relationshipsFailed: 2 }, '批量修改完成：新建关系 0 条。'],
  ])('%s %j', (deleteMode, outcome, text) => {
    expect(bulkResultText(deleteMode, outcome)).toBe(text);
  });
});
