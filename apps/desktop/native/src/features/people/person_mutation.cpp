/*
 * Turns page payloads into EntityMutation field writes for person records. set and remove each
 * record one field change, and apply_text, apply_level and the account handling build on them. For
 * an update, merge_legacy_accounts must run before apply_person_payload, since it may fill the
 * payload's social_accounts, which apply_person_payload then uses to rewrite the wechat, telegram
 * and whatsapp fields. resolve_person_references adds the organization and tag links by numeric
 * id.
 */
#include "features/people/person_mutation.h"

#include <algorithm>
#include <array>

#include "base/timestamp.h"
#include "features/people/person_accounts.h"
#include "features/people/social_account.h"
#include "model/entity_type.h"
#include "records/text_case.h"

namespace quillory {
namespace {

// The platforms that also have a flat field of the same name on the person.
constexpr std::array<std::string_view, 3> kLegacyPlatforms = {"wechat", "telegram", "whatsapp"};

// The clearable fields; `name`, the accounts, tags and levels are not among them.
constexpr std::array<std::string_view, 18> kClearable = {
    "city",     "phone",    "email",    "title",           "notes",             "avatar",
    "wechat",   "source",   "nickname", "telegram",        "whatsapp",          "cautions",
    "birthday", "preferences", "anniversary", "organization_id", "relationship_type",
    "next_follow_up_at"};

void set(EntityMutation& mutation, std::string key, json::Value value) {
  mutation.set_field(std::move(key), FieldMutation::set(std::move(value)));
}
void remove(EntityMutation& mutation, std::string key) {
  mutation.set_field(std::move(key), FieldMutation::remove());
}

// Absent leaves the field untouched, and present but blank after trimming removes it. Otherwise
// the trimmed text is set, e.g. "  Paris " stores "Paris".
void apply_text(EntityMutation& mutation, std::string_view key,
                const std::optional<std::string>& value) {
  if (!value) return;
  const std::string_view trimmed = trim_white_space(*value);
  if (trimmed.empty()) {
    remove(mutation, std::string(key));
  } else {
    set(mutation, std::string(key), json::Value(trimmed));
  }
}

void apply_level(EntityMutation& mutation, std::string_view key,
                 const std::optional<int64_t>& value) {
  if (value) set(mutation, std::string(key), json::Value::integer(clamp_level(*value)));
}

// Any platform other than wechat or telegram reads whatsapp; callers here pass only
// kLegacyPlatforms entries.
const std::optional<std::string>& legacy_field(const PersonPayload& payload,
                                               std::string_view platform) {
  if (platform == "wechat") return payload.wechat;
  if (platform == "telegram") return payload.telegram;
  return payload.whatsapp;
}

void remove_accounts_of_platform(std::vector<SocialAccount>& accounts, std::string_view platform) {
  std::erase_if(accounts, [&](const SocialAccount& a) { return a.platform == platform; });
}

}  // namespace

// E.g. 0 becomes 1, 9 becomes 5, 3 stays 3.
int64_t clamp_level(int64_t value) { return std::clamp<int64_t>(value, 1, 5); }

Result<EntityMutation, CommandError> new_person_draft(
    const Uuid& actor, std::string_view name,
    std::vector<std::pair<std::string, json::Value>> extra) {
  const std::string_view trimmed = trim_white_space(name);
  if (trimmed.empty()) return CommandError::validation(std::string(kEmptyPersonNameMessage));
  EntityMutation mutation;
  mutation.envelope.schema_version = 1;
  mutation.envelope.type = std::string(entity_type_name(EntityType::Person));
  mutation.envelope.id = Uuid::random_v4();
  // Each draft gets a fresh random id, so two drafts with the same name are two persons.
  mutation.envelope.revision = 1;
  mutation.envelope.updated_at = Timestamp::now();
  mutation.envelope.updated_by = actor;
  set(mutation, "name", json::Value(trimmed));
  set(mutation, "importance", json::Value::integer(3));
  // The extra fields are written after name and importance, in the given order.
  for (auto& [key, value] : extra) set(mutation, std::move(key), std::move(value));
  mutation.body = BodyMutation::set("");
  return mutation;
}

void apply_person_payload(EntityMutation& mutation, const PersonPayload& payload) {
  const std::string_view name = trim_white_space(payload.name);
  // A blank name leaves the stored name alone rather than removing it, and name is not in
  // kClearable either.
  if (!name.empty()) set(mutation, "name", json::Value(name));

  apply_text(mutation, "avatar", payload.avatar);
  apply_text(mutation, "nickname", payload.nickname);
  apply_text(mutation, "phone", payload.phone);
  apply_text(mutation, "wechat", payload.wechat);
  apply_text(mutation, "email", payload.email);
  apply_text(mutation, "telegram", payload.telegram);
  apply_text(mutation, "whatsapp", payload.whatsapp);
  apply_text(mutation, "city", payload.city);
  apply_text(mutation, "title", payload.title);
  apply_text(mutation, "relationship_type", payload.relationship_type);
  apply_text(mutation, "source", payload.source);
  apply_text(mutation, "notes", payload.notes);
  apply_text(mutation, "preferences", payload.preferences);
  apply_text(mutation, "cautions", payload.cautions);
  apply_text(mutation, "birthday", payload.birthday);
  apply_text(mutation, "anniversary", payload.anniversary);
  apply_text(mutation, "next_follow_up_at", payload.next_follow_up_at);

  if (payload.is_starred) set(mutation, "is_starred", json::Value(*payload.is_starred));
  apply_level(mutation, "importance", payload.importance);
  apply_level(mutation, "closeness", payload.closeness);
  apply_level(mutation, "trust_level", payload.trust_level);

  if (payload.social_accounts) {
    const std::vector<SocialAccount> accounts = normalize_social_accounts(*payload.social_accounts);
    if (accounts.empty()) {
      remove(mutation, "social_accounts");
    } else {
      set(mutation, "social_accounts", stored_social_accounts(accounts));
    }
    // The list decides the legacy fields, whatever the payload sent for them.
    for (std::string_view platform : kLegacyPlatforms) {
      // Only the first account of a platform feeds its flat field: wechat accounts "a" then "b"
      // store wechat "a"; no account of that platform removes the field.
      auto first = std::find_if(accounts.begin(), accounts.end(),
                                [&](const SocialAccount& a) { return a.platform == platform; });
      if (first == accounts.end()) {
        remove(mutation, std::string(platform));
      } else {
        set(mutation, std::string(platform), json::Value(first->account));
      }
    }
  }

  // Clearing runs last, so it wins over a value set earlier from this payload; names outside
  // kClearable are ignored.
  for (const std::string& name_to_clear : payload.clear_fields) {
    if (std::find(kClearable.begin(), kClearable.end(), name_to_clear) != kClearable.end()) {
      remove(mutation, name_to_clear);
    }
  }
}

void merge_legacy_accounts(const EntityDocument& stored, PersonPayload& payload) {
  // A payload that sends the list itself is left as it is.
  if (payload.social_accounts) return;
  std::vector<SocialAccount> accounts = person_social_accounts(stored);
  bool changed = false;
  for (std::string_view platform : kLegacyPlatforms) {
    const std::optional<std::string>& given = legacy_field(payload, platform);
    // A sent field, even a blank one, replaces every stored account of its platform. E.g. stored
    // wechat accounts a and b with payload wechat " c " leave one wechat account c, appended after
    // the others.
    if (given) {
      remove_accounts_of_platform(accounts, platform);
      const std::string_view trimmed = trim_white_space(*given);
      if (!trimmed.empty()) {
        accounts.push_back(SocialAccount{std::string(platform), std::string(trimmed), std::nullopt});
      }
      changed = true;
    } else if (std::find(payload.clear_fields.begin(), payload.clear_fields.end(), platform) !=
               payload.clear_fields.end()) {
      // Clearing the flat field without sending it drops that platform's accounts too.
      remove_accounts_of_platform(accounts, platform);
      changed = true;
    }
  }
  // With no legacy field sent or cleared, the payload still has no account list, so
  // apply_person_payload leaves the accounts and legacy fields untouched.
  if (changed) payload.social_accounts = std::move(accounts);
}

void resolve_person_references(EntityMutation& mutation, const PersonPayload& payload,
                               const IndexedSnapshot& records) {
  if (payload.organization_id) {
    // An id with no organization record writes nothing, keeping the stored link.
    if (const EntityDocument* organization =
            records.find(EntityType::Organization, *payload.organization_id)) {
      set(mutation, "organization_id", json::Value(organization->envelope.id.to_string()));
    }
  }
  if (payload.tag_ids) {
    json::Array tags;
    // Duplicate ids are not merged here, so one tag sent twice is stored twice; person_tags
    // dedupes when reading.
    for (int64_t id : *payload.tag_ids) {
      if (const EntityDocument* tag = records.find(EntityType::Tag, id)) {
        tags.emplace_back(tag->envelope.id.to_string());
      }
    }
    // An empty or all-unknown id list removes the key rather than storing an empty array.
    if (tags.empty()) {
      remove(mutation, "tag_ids");
    } else {
      set(mutation, "tag_ids", json::Value(std::move(tags)));
    }
  }
}

}  // namespace quillory
