/*
 * Builds a benchmark workspace on disk: a manifest, one folder per entity type, and one
 * codec-encoded file per record. A single Generator owns a fixed-seed 64-bit Mersenne Twister that
 * drives revisions, timestamps, field values and cross-references, while every UUID comes from
 * Uuid::random_v4. The id pools for tags, organizations, people and relationship types are filled
 * before any record that points at them is written. ensure_workspace reuses a tree whose marker
 * file holds the expected file count; otherwise it runs the generator, which writes that marker
 * last.
 */
#include "generate.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <vector>

#include "base/timestamp.h"
#include "base/uuid.h"
#include "codec/entity_codec.h"
#include "json/value.h"
#include "model/document.h"
#include "model/entity_type.h"

namespace quillory::bench {

namespace {

// Holds the expected file count; it is written only after every record has been written without
// error.
constexpr const char* kMarkerName = "bench-workspace-complete";

class Generator {
 public:
  Generator(std::filesystem::path root, const WorkspaceSize& size)
      : root_(std::move(root)), size_(size), rng_(20240501) {}

  // Answers the number of records that encoded, or the first failure's message once every record
  // has been tried.
  Result<size_t, std::string> run() {
    std::error_code ec;
    // The error of remove_all is not seen: create_directories resets ec, so the check below
    // reports only its own failure.
    std::filesystem::remove_all(root_, ec);
    std::filesystem::create_directories(root_, ec);
    if (ec) return "cannot create " + root_.string() + ": " + ec.message();
    if (auto s = write_text(root_ / "quillory.workspace.json", manifest()); !s.ok()) return s.error();
    // Folder errors are left unchecked here; a folder that cannot be made shows up later, when put
    // cannot open a file in it.
    for (EntityType kind : kAllEntityTypes) {
      std::filesystem::create_directories(root_ / std::string(entity_type_folder(kind)), ec);
    }

    tags_ = make_ids(size_.tags);
    organizations_ = make_ids(size_.organizations);
    people_ = make_ids(size_.people);
    // Eight relationship types, the fixed 8 that WorkspaceSize::files() counts.
    relationship_types_ = make_ids(8);

    size_t files = 0;
    // Revision is 1 to 5 (rng 7 gives 1 + 7 % 5 = 3), and updated_at falls within 30,000,000
    // seconds of the base time. The profile always goes to profile/profile.md. files is counted
    // once encoding succeeds, before the write is tried.
    auto put = [&](EntityType kind, const Uuid& id, json::Object fields,
                   std::optional<std::string> body) -> Result<void, std::string> {
      EntityDocument document;
      document.envelope.type = std::string(entity_type_name(kind));
      document.envelope.id = id;
      document.envelope.revision = 1 + rng_() % 5;
      document.envelope.updated_at = Timestamp::from_unix(1700000000 + rng_() % 30000000, 0);
      document.envelope.updated_by = device_;
      json::sort_members(fields);
      document.fields = std::move(fields);
      document.body = std::move(body);
      std::string relative = kind == EntityType::Profile
                                 ? std::string("profile/profile.md")
                                 : std::string(entity_type_folder(kind)) + "/" + id.to_string() +
                                       "." + std::string(entity_type_extension(kind));
      auto bytes = encode_entity_file(relative, document);
      if (!bytes.ok()) return relative + ": " + bytes.error().message;
      ++files;
      return write_text(root_ / relative, *bytes);
    };

    std::vector<Result<void, std::string>> failures;
    // Keeps only the first failure. Later ones are dropped, and generation carries on.
    auto check = [&](Result<void, std::string> r) {
      if (!r.ok() && failures.empty()) failures.push_back(std::move(r));
    };
    check(put(EntityType::Profile, Uuid::random_v4(),
              {{"name", "我"}, {"phone", "13800000000"}, {"email", "me@example.com"}},
              std::string("关于我。\n")));
    for (size_t i = 0; i < tags_.size(); ++i) {
      check(put(EntityType::Tag, tags_[i], {{"name", "标签" + std::to_string(i)}, {"color", "#4a90d9"}},
                std::nullopt));
    }
    for (size_t i = 0; i < relationship_types_.size(); ++i) {
      check(put(EntityType::RelationshipType, relationship_types_[i],
                {{"name", "关系" + std::to_string(i)}, {"directed", false}}, std::nullopt));
    }
    for (size_t i = 0; i < organizations_.size(); ++i) {
      check(put(EntityType::Organization, organizations_[i],
                {{"name", "组织 " + std::to_string(i)},
                 {"industry", "软件"},
                 {"description", text(60)}},
                text(300) + "\n"));
    }
    // The phone is "1390000" plus 1000 + i % 9000. For i = 12345 that is 1000 + 3345, giving
    // "13900004345". Tag ids come from pick, so one person can carry the same tag twice.
    for (size_t i = 0; i < people_.size(); ++i) {
      check(put(EntityType::Person, people_[i],
                {{"name", "联系人 " + std::to_string(i)},
                 {"nickname", "小" + std::to_string(i % 100)},
                 {"phone", "1390000" + std::to_string(1000 + i % 9000)},
                 {"email", "person" + std::to_string(i) + "@example.com"},
                 {"importance", json::Value::integer(1 + static_cast<int64_t>(rng_() % 5))},
                 {"organization_id", organizations_[rng_() % organizations_.size()].to_string()},
                 {"tag_ids", id_list(tags_, 1 + rng_() % 3)},
                 {"last_contact_at", Timestamp::from_unix(1700000000 + rng_() % 30000000, 0).to_rfc3339()},
                 {"notes", text(80)}},
                text(400) + "\n"));
    }
    for (size_t i = 0; i < size_.interactions; ++i) {
      check(put(EntityType::Interaction, Uuid::random_v4(),
                {{"type", kInteractionTypes[rng_() % 4]},
                 {"mood", json::Value::integer(1 + static_cast<int64_t>(rng_() % 5))},
                 {"occurred_at", Timestamp::from_unix(1700000000 + rng_() % 30000000, 0).to_rfc3339()},
                 {"participant_ids", id_list(people_, 1 + rng_() % 3)},
                 {"summary", text(40)},
                 {"notes", text(120)}},
                std::nullopt));
    }
    // from and to are drawn on their own, so a relationship may link a person to themselves.
    for (size_t i = 0; i < size_.relationships; ++i) {
      check(put(EntityType::Relationship, Uuid::random_v4(),
                {{"from_person_id", pick(people_)},
                 {"to_person_id", pick(people_)},
                 {"relationship_type_id", pick(relationship_types_)},
                 {"strength", json::Value::integer(1 + static_cast<int64_t>(rng_() % 5))},
                 {"notes", text(30)}},
                std::nullopt));
    }
    for (size_t i = 0; i < size_.reminders; ++i) {
      check(put(EntityType::Reminder, Uuid::random_v4(),
                {{"title", "联系 " + std::to_string(i)},
                 {"person_id", pick(people_)},
                 {"due_at", Timestamp::from_unix(1700000000 + rng_() % 30000000, 0).to_rfc3339()},
                 {"status", "pending"},
                 {"notes", text(40)}},
                std::nullopt));
    }
    for (size_t i = 0; i < size_.projects; ++i) {
      check(put(EntityType::Project, Uuid::random_v4(),
                {{"name", "项目 " + std::to_string(i)},
                 {"status", "active"},
                 {"member_person_ids", id_list(people_, 2 + rng_() % 4)},
                 {"organization_ids", id_list(organizations_, 1)},
                 {"description", text(80)}},
                text(300) + "\n"));
    }
    // Line one holds the many-tags hub's id and line two the many-relationships hub's id. A hub
    // that is not made leaves its line empty; only the relationships hub gives "\n<uuid>\n".
    std::string hubs;
    if (size_.hub_tags > 0) {
      const Uuid hub = Uuid::random_v4();
      // These tags are separate from tags_, so they belong to the hub alone and add 1 + hub_tags
      // files.
      const std::vector<Uuid> own_tags = make_ids(size_.hub_tags);
      json::Array tag_ids;
      for (size_t i = 0; i < own_tags.size(); ++i) {
        check(put(EntityType::Tag, own_tags[i],
                  {{"name", "多标签 " + std::to_string(i)}, {"color", "#d97706"}}, std::nullopt));
        tag_ids.emplace_back(own_tags[i].to_string());
      }
      check(put(EntityType::Person, hub,
                {{"name", "标签最多的人"}, {"importance", json::Value::integer(3)},
                 {"tag_ids", json::Value(std::move(tag_ids))}},
                std::nullopt));
      hubs += hub.to_string();
    }
    hubs += '\n';
    // Each acquaintance is a new person with one relationship to the hub, giving the 1 + 2 *
    // hub_relationships files that files() expects.
    if (size_.hub_relationships > 0) {
      const Uuid hub = Uuid::random_v4();
      check(put(EntityType::Person, hub,
                {{"name", "关系最多的人"}, {"importance", json::Value::integer(3)}}, std::nullopt));
      for (size_t i = 0; i < size_.hub_relationships; ++i) {
        const Uuid other = Uuid::random_v4();
        check(put(EntityType::Person, other,
                  {{"name", "相识 " + std::to_string(i)},
                   {"importance", json::Value::integer(1 + static_cast<int64_t>(rng_() % 5))}},
                  std::nullopt));
        check(put(EntityType::Relationship, Uuid::random_v4(),
                  {{"source_person_id", hub.to_string()},
                   {"target_person_id", other.to_string()},
                   {"relation_type", "朋友"},
                   {"strength", json::Value::integer(1 + static_cast<int64_t>(rng_() % 5))},
                   {"direction", "undirected"}},
                  std::nullopt));
      }
      hubs += hub.to_string();
    }
    hubs += '\n';
    // Returning before the marker is written means a failed run leaves no marker, and the next
    // ensure_workspace regenerates the tree.
    if (!failures.empty()) return failures.front().error();
    if (size_.hub_tags > 0 || size_.hub_relationships > 0) {
      if (auto s = write_text(root_ / kHubsFileName, hubs); !s.ok()) return s.error();
    }
    // Records the expected count from size_, not the files counter, so that ensure_workspace
    // compares like with like.
    if (auto s = write_text(root_ / kMarkerName, std::to_string(size_.files())); !s.ok()) {
      return s.error();
    }
    return files;
  }

 private:
  static constexpr const char* kInteractionTypes[] = {"call", "meeting", "message", "email"};

  std::vector<Uuid> make_ids(size_t count) {
    std::vector<Uuid> ids;
    for (size_t i = 0; i < count; ++i) ids.push_back(Uuid::random_v4());
    return ids;
  }
  // Draws with replacement from ids, which must not be empty.
  std::string pick(const std::vector<Uuid>& ids) { return ids[rng_() % ids.size()].to_string(); }
  json::Value id_list(const std::vector<Uuid>& ids, size_t count) {
    json::Array out;
    for (size_t i = 0; i < count; ++i) out.emplace_back(pick(ids));
    return json::Value(std::move(out));
  }
  // Mixed Chinese and ASCII text of about `chars` characters.
  std::string text(size_t chars) {
    static const char* words[] = {"今天", "一起", "吃饭", "讨论", "项目", "进展", "coffee",
                                  "review", "plan", "很好", "下次", "再聊"};
    std::string out;
    // Each word counts as 3 toward chars whatever its real length, so text(60) joins 20 words with
    // spaces.
    for (size_t n = 0; n < chars;) {
      if (!out.empty()) out += ' ';
      const char* word = words[rng_() % 12];
      out += word;
      n += 3;
    }
    return out;
  }
  // Every call makes a new workspace_id, while created_at is a fixed string. created_by is
  // device_, the same id every envelope carries in updated_by.
  std::string manifest() const {
    return R"({"format":"quillory-workspace","format_version":1,"workspace_id":")" +
           Uuid::random_v4().to_string() + R"(","created_at":"2024-05-01T08:30:00Z","created_by":")" +
           device_.to_string() + "\"}\n";
  }
  static Result<void, std::string> write_text(const std::filesystem::path& path,
                                              const std::string& bytes) {
    // O_TRUNC replaces any existing file, and one write call must take every byte; a short write
    // counts as failure.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + path.string();
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // close is evaluated before ok, so the descriptor is closed even after a failed write, and a
    // failing close also fails the call.
    ok = ::close(fd) == 0 && ok;
    if (!ok) return "cannot write " + path.string();
    return {};
  }

  std::filesystem::path root_;
  WorkspaceSize size_;
  std::mt19937_64 rng_;
  // One device id per Generator, shared by the manifest and every record.
  Uuid device_ = Uuid::random_v4();
  std::vector<Uuid> tags_, organizations_, people_, relationship_types_;
};

}  // namespace

// If the marker is missing or unreadable, or its count differs from size.files(), the workspace is
// regenerated from scratch. A match answers the marker's count without scanning the folders.
Result<size_t, std::string> ensure_workspace(const std::filesystem::path& root,
                                             const WorkspaceSize& size) {
  std::ifstream marker(root / kMarkerName);
  size_t files = 0;
  if (marker >> files && files == size.files()) return files;
  return Generator(root, size).run();
}

}  // namespace quillory::bench
