#pragma once

// What a new workspace starts with: its folder tree, its manifest and the owner's profile.

#include <array>
#include <string>
#include <string_view>

#include "base/timestamp.h"
#include "base/uuid.h"
#include "model/mutation.h"

namespace quillory {

// The folders of a new workspace, in the order they are made: the ten entity folders, the
// avatars and attachments, and one tombstone folder per kind but the profile.
inline constexpr std::array<std::string_view, 21> kWorkspaceFolders = {
    "profile",
    "people",
    "organizations",
    "tags",
    "relationship-types",
    "interactions",
    "projects",
    "relationships",
    "reminders",
    "archives",
    "avatars",
    "attachments",
    "system/tombstones/person",
    "system/tombstones/organization",
    "system/tombstones/tag",
    "system/tombstones/relationship_type",
    "system/tombstones/interaction",
    "system/tombstones/project",
    "system/tombstones/relationship",
    "system/tombstones/reminder",
    "system/tombstones/archive",
};

// The manifest file's bytes: two-space pretty JSON, keys in byte order, created_at in UTC
// ending in "+00:00", no line break at the end.
std::string new_manifest_text(const Uuid& workspace_id, const Uuid& created_by,
                              const Timestamp& created_at);

// The owner's profile of a new workspace: a new record named "我", written by `actor`.
EntityMutation default_profile_draft(const Uuid& actor);

}  // namespace quillory
