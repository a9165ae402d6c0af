/*
 * Builds what a new workspace starts with: the manifest's JSON text and a draft of the owner's
 * profile record. The manifest is an ordered member list that is pretty-printed. The profile draft
 * has a fresh random id and revision 1, and is stamped with the current time and the given actor.
 */
#include "features/workspace/new_workspace.h"

#include <utility>

#include "json/writer.h"
#include "model/manifest.h"

namespace quillory {

std::string new_manifest_text(const Uuid& workspace_id, const Uuid& created_by,
                              const Timestamp& created_at) {
  // Members are pushed in byte order of their keys, the order the test expects in the written
  // text.
  json::Object manifest;
  manifest.push_back(json::Member{"created_at", json::Value(created_at.to_rfc3339_offset())});
  manifest.push_back(json::Member{"created_by", json::Value(created_by.to_string())});
  manifest.push_back(json::Member{"format", json::Value(kManifestFormat)});
  manifest.push_back(json::Member{"format_version", json::Value::integer(1)});
  manifest.push_back(json::Member{"workspace_id", json::Value(workspace_id.to_string())});
  return json::to_pretty(json::Value(std::move(manifest)));
}

EntityMutation default_profile_draft(const Uuid& actor) {
  EntityMutation draft;
  draft.envelope.schema_version = 1;
  draft.envelope.type = "profile";
  draft.envelope.id = Uuid::random_v4();
  draft.envelope.revision = 1;
  draft.envelope.updated_at = Timestamp::now();
  draft.envelope.updated_by = actor;
  draft.set_field("name", FieldMutation::set(json::Value("我")));
  draft.body = BodyMutation::preserve();
  return draft;
}

}  // namespace quillory
