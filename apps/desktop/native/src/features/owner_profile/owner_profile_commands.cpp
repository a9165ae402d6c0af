/*
 * Carries out the get and update commands over the single profile record. Both load an
 * IndexedSnapshot and take the first document of the Profile type. When there is none,
 * readable_or_absent checks whether a profile file is present but unreadable, so a corrupt file
 * answers its read error instead of the default. The update turns the payload into an
 * EntityMutation, then either finishes an update of the found record or lays the patch over the
 * default draft and creates the record. In both branches the answered view is built from the
 * record as the mutation would leave it.
 */
#include "features/owner_profile/owner_profile_commands.h"

#include <string>
#include <utility>

#include "features/owner_profile/owner_profile.h"
#include "features/workspace/new_workspace.h"
#include "records/record_create.h"
#include "records/record_index.h"
#include "records/record_update.h"
#include "records/write_outcomes.h"
#include "storage/path_components.h"
#include "workspace/entity_files.h"
#include "storage/workspace_paths.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

constexpr std::string_view kOwnerName = "我";

OwnerProfile default_owner_profile() {
  OwnerProfile profile;
  // Id 0 stands for "no stored record"; a record created by the first update gets a nonzero id.
  profile.id = 0;
  profile.name = std::string(kOwnerName);
  return profile;
}

const EntityDocument* profile_record(const IndexedSnapshot& records) {
  for (const DocumentRef& document : records.snapshot().documents) {
    // Documents are matched by their envelope's type name, and the first match is used.
    if (document->envelope.type == entity_type_name(EntityType::Profile)) return document.get();
  }
  return nullptr;
}

// The snapshot leaves out a file it cannot read; the profile commands answer its reader's
// error rather than a default that an update would then fail to write over.
Status readable_or_absent(AppState& state) {
  // The path comes from the Profile type with an empty Uuid, which gives the one fixed profile
  // file.
  const std::string relative = record_file_path(EntityType::Profile, Uuid());
  return state.workspace().with_workspace_root([&](FileSystem& fs, const std::string& root) -> Status {
    FsResult<FileStat> there = fs.stat_beneath(root, relative);
    // A failed stat or a directory counts as absent, so the caller falls back to the default; only
    // an entry that is there and fails to read becomes an error.
    if (!there.ok() || there->type == FileType::Directory) return Status();
    Result<StoredEntity> stored = read_entity_file(fs, root, relative);
    if (!stored.ok()) return std::move(stored).error();
    return Status();
  });
}

void set_text(EntityMutation& mutation, std::string key, std::string text) {
  set_field(mutation, std::move(key), json::Value(std::move(text)));
}

EntityMutation patch(OwnerProfilePayload payload) {
  EntityMutation changes;
  // An empty name is dropped so that the owner keeps a name; for every other key an empty text is
  // set as it is and later reads back as cleared.
  if (payload.name && !payload.name->empty()) set_text(changes, "name", std::move(*payload.name));
  std::pair<const char*, std::optional<std::string>*> texts[] = {
      {"avatar", &payload.avatar}, {"title", &payload.title}, {"bio", &payload.bio},
      {"city", &payload.city},     {"phone", &payload.phone}, {"email", &payload.email},
  };
  // Each present text is moved out of the by-value payload; an absent key adds no change.
  for (auto& [key, value] : texts) {
    if (*value) set_text(changes, key, std::move(**value));
  }
  return changes;
}

}  // namespace

Result<OwnerProfile> get_owner_profile(AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  if (const EntityDocument* profile = profile_record(*records)) {
    return build_owner_profile(*profile);
  }
  // Reached only when the snapshot holds no profile, so a default answer cannot hide a file that
  // exists but could not be read.
  Status readable = readable_or_absent(state);
  if (!readable.ok()) return std::move(readable).error();
  return default_owner_profile();
}

Result<MutationResult<OwnerProfile>> update_owner_profile(OwnerProfilePayload payload,
                                                          AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  EntityMutation changes = patch(std::move(payload));
  if (const EntityDocument* profile = profile_record(*records)) {
    // The view is built from the record with the changes applied, before the write, so the answer
    // matches what the next read shows even when the write is queued.
    OwnerProfile view = build_owner_profile(updated_record(*profile, changes));
    return finish_update(state, EntityType::Profile, *profile, std::move(changes),
                         std::move(view));
  }
  Status readable = readable_or_absent(state);
  if (!readable.ok()) return std::move(readable).error();
  // The patch keys are set over the default draft and win over its values: a payload with only a
  // city gives the stored fields city and name "我".
  EntityMutation draft = default_profile_draft(write_actor(state));
  for (const FieldChange& change : changes.fields) draft.set_field(change.key, change.change);
  OwnerProfile view = build_owner_profile(materialize_mutation(draft));
  // The create goes through finish_mutation with the absent precondition, not finish_update, since
  // there is no stored record to update.
  return finish_mutation(state, EntityType::Profile, std::move(draft),
                         WritePrecondition::absent(), std::move(view));
}

}  // namespace quillory
