// Every row's record kinds (dispatch/record_access.h) held to what its body does.
//
// Reads: one workspace where every kind is linked to every other, the clock fixed. Each read
// command is called with the numbers of linked records and its answer kept. Then a record of
// each kind is edited, added, deleted and renamed in the folder, as another program would,
// one change at a time: every read that does not declare the kind must answer as before,
// and at least one that does must answer otherwise (a change nobody sees proves nothing).
// Over all changes, every kind a read declares must change its answer at least once, so a
// declaration names no more than the answer is made of.
//
// Writes: each write command runs once on the seeded workspace through a file system that
// notes every path it creates, renames or removes; the kind of each path (a tombstone's is
// the kind it deletes, an attachment's the archives') must be one the row declares.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_fixture.h"
#include "app/command_table.h"
#include "base/timestamp.h"
#include "base/uuid.h"
#include "dispatch/dispatcher.h"
#include "json/reader.h"
#include "json/writer.h"
#include "model/entity_type.h"
#include "records/local_time.h"
#include "records/numeric_id.h"
#include "state/app_state.h"
#include "storage/forwarding_file_system.h"
#include "storage/no_flush_file_system.h"
#include "storage/storage_test_support.h"
#include "storage/workspace_paths.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using enum EntityType;

// Byte 5 of each id is its own, so that no two records share a number.
constexpr std::string_view kOwner = "00000000-0011-4000-8000-000000000011";
constexpr std::string_view kAcme = "00000000-0012-4000-8000-000000000012";
constexpr std::string_view kVip = "00000000-0013-4000-8000-000000000013";
constexpr std::string_view kAda = "00000000-0014-4000-8000-000000000014";
constexpr std::string_view kBob = "00000000-0015-4000-8000-000000000015";
constexpr std::string_view kColleague = "00000000-0016-4000-8000-000000000016";
constexpr std::string_view kLink = "00000000-0017-4000-8000-000000000017";
constexpr std::string_view kLunch = "00000000-0018-4000-8000-000000000018";
constexpr std::string_view kCall = "00000000-0019-4000-8000-000000000019";
constexpr std::string_view kLate = "00000000-001a-4000-8000-00000000001a";
constexpr std::string_view kDeal = "00000000-001b-4000-8000-00000000001b";
constexpr std::string_view kNote = "00000000-001c-4000-8000-00000000001c";
constexpr std::string_view kScan = "00000000-001d-4000-8000-00000000001d";
constexpr std::string_view kScanFile = "00000000-001e-4000-8000-00000000001e";
constexpr std::string_view kCarl = "00000000-001f-4000-8000-00000000001f";
constexpr std::string_view kLink2 = "00000000-0020-4000-8000-000000000020";
// A record added beside the linked one of its kind.
constexpr std::string_view kAdded = "00000000-0021-4000-8000-000000000021";

constexpr std::string_view kNow = "2026-12-10T12:00:00Z";

int64_t number(std::string_view id) { return numeric_id(Uuid::parse(id).value()); }
std::string n(std::string_view id) { return std::to_string(number(id)); }
std::string q(std::string_view id) { return "\"" + std::string(id) + "\""; }

struct SeedRecord {
  EntityType kind;
  std::string_view id;
  std::string fields;  // a JSON object
};

// Ada belongs to Acme, carries the tag, has a relationship of the seeded type with Bob and
// one with Carl (two make her a bridge), a lunch, two reminders, a project and two archives;
// the project, the organization and the relationship carry the tag too. Bob has no contact,
// so he is among the stale people. Fifty people in all: one person fewer loses a milestone.
constexpr int kPeople = 50;

std::string filler_id(int i) {
  char id[37];
  std::snprintf(id, sizeof id, "00000000-01%02x-4000-8000-0000000001%02x", i, i);
  return id;
}

std::vector<SeedRecord> seed_records() {
  static const std::vector<std::string> fillers = [] {
    std::vector<std::string> ids;
    for (int i = 0; i < kPeople - 3; ++i) ids.push_back(filler_id(i));
    return ids;
  }();
  std::vector<SeedRecord> records = {
      {Profile, kOwner, R"({"name":"我","city":"杭州","title":"工程师","bio":"hi"})"},
      {Organization, kAcme,
       R"({"name":"Acme","type":"公司","region":"上海","tag_ids":[)" + n(kVip) + "]}"},
      {Tag, kVip, R"({"name":"VIP","color":"#f00","description":"best"})"},
      {Person, kAda,
       R"({"name":"Ada","city":"上海","importance":4,"is_starred":true,"birthday":"1990-12-20",)"
       R"("title":"工程师","phone":"13800000000","relationship_type":"同事","organization_id":)" +
           q(kAcme) + R"(,"tag_ids":[)" + q(kVip) + "]}"},
      {Person, kBob, R"({"name":"Bob","importance":3,"tag_ids":[)" + q(kVip) + "]}"},
      {Person, kCarl, R"({"name":"Carl","importance":2,"organization_id":)" + q(kAcme) + "}"},
      {RelationshipType, kColleague, R"({"name":"同事","sort_order":1})"},
      {Relationship, kLink,
       R"({"relation_type":"同事","strength":3,"direction":"mutual","notes":"old friends",)"
       R"("source_person_id":)" +
           q(kAda) + R"(,"target_person_id":)" + q(kBob) + R"(,"tag_ids":[)" + n(kVip) + "]}"},
      {Relationship, kLink2,
       R"({"relation_type":"朋友","strength":2,"direction":"mutual","source_person_id":)" +
           q(kCarl) + R"(,"target_person_id":)" + q(kAda) + "}"},
      {Interaction, kLunch,
       R"({"title":"Lunch","interaction_type":"meeting","occurred_at":"2026-12-01T12:00:00Z",)"
       R"("mood":"good","summary":"talked","people":[{"person_id":)" +
           q(kAda) + R"(}],"organization_ids":[)" + q(kAcme) + R"(],"project_ids":[)" + q(kDeal) +
           "]}"},
      {Reminder, kCall,
       R"({"title":"Call","reminder_type":"跟进","due_at":"2026-12-10","status":"pending",)"
       R"("person_id":)" +
           q(kAda) + R"(,"organization_id":)" + q(kAcme) + R"(,"interaction_id":)" + q(kLunch) +
           R"(,"project_id":)" + q(kDeal) + "}"},
      {Reminder, kLate,
       R"({"title":"Late","reminder_type":"跟进","due_at":"2026-12-05","status":"pending",)"
       R"("person_id":)" +
           q(kAda) + R"(,"project_id":)" + q(kDeal) + "}"},
      {Project, kDeal,
       R"({"name":"Deal","status":"active","priority":2,"category":"sale","tag_ids":[)" + n(kVip) +
           R"(],"people":[{"person_id":)" + q(kAda) +
           R"(,"role":"owner","influence_level":3}],"organizations":[{"organization_id":)" +
           q(kAcme) + R"(,"role":"client"}]})"},
      {Archive, kNote,
       R"({"title":"note","archive_type":"text","content_text":"hello","parse_status":"parsed",)"
       R"("parsed_fields":{"nickname":"阿达","city":"广州"},"person_id":)" +
           q(kAda) + "}"},
      {Archive, kScan,
       R"({"title":"scan","archive_type":"file","file_name":"scan.txt","parse_status":"pending",)"
       R"("stored_path":"attachments/)" +
           std::string(kScanFile) + R"(","person_id":)" + q(kAda) + "}"},
  };
  for (const std::string& id : fillers) records.push_back({Person, id, R"({"name":"路人"})"});
  return records;
}

// The record of each kind whose changes are looked for, and how it is edited.
struct KindChanges {
  EntityType kind;
  std::string_view id;
  std::string edit;             // fields laid over the record
  std::string_view name_field;  // the field a rename changes
};

const std::vector<KindChanges>& kind_changes() {
  static const std::vector<KindChanges> all = {
      {Profile, kOwner, R"({"city":"北京","title":"经理","bio":"bye"})", "name"},
      {Organization, kAcme, R"({"type":"学校","region":"北京","notes":"moved"})", "name"},
      {Tag, kVip, R"({"color":"#0f0","description":"still best"})", "name"},
      {Person, kAda,
       R"({"city":"北京","importance":5,"is_starred":false,"title":"CTO","phone":"13900000000",)"
       R"("avatar":"a.png","nickname":"A"})",
       "name"},
      {RelationshipType, kColleague, R"({"sort_order":7})", "name"},
      {Relationship, kLink, R"({"strength":5,"direction":"forward","notes":"new friends"})",
       "relation_type"},
      {Interaction, kLunch,
       R"({"occurred_at":"2026-12-09T09:00:00Z","mood":"great","summary":"laughed"})", "title"},
      {Project, kDeal, R"({"status":"closed","priority":5,"category":"rent","description":"d"})",
       "name"},
      {Reminder, kCall, R"({"due_at":"2026-12-12","status":"completed","notes":"done"})", "title"},
      {Archive, kNote, R"({"content_text":"bye","notes":"n","parse_status":"pending"})", "title"},
  };
  return all;
}

enum class Change { Edit, Add, Delete, Rename };
constexpr Change kChanges[] = {Change::Edit, Change::Add, Change::Delete, Change::Rename};

std::string_view change_name(Change change) {
  switch (change) {
    case Change::Edit:
      return "edit";
    case Change::Add:
      return "add";
    case Change::Delete:
      return "delete";
    case Change::Rename:
      return "rename";
  }
  return "";
}

json::Object object_of(std::string_view text) {
  auto parsed = json::parse_json_value(text);
  EXPECT_TRUE(parsed.ok() && parsed->is_object()) << text;
  return parsed.ok() && parsed->is_object() ? parsed->as_object() : json::Object{};
}

using command_fixture::record_file;

std::string record_bytes(EntityType kind, std::string_view id, json::Object fields,
                         uint64_t revision) {
  std::string bytes = command_fixture::record_bytes(
      kind, id, json::to_compact(json::Value(std::move(fields))), revision);
  EXPECT_FALSE(bytes.empty()) << id;
  return bytes;
}

// Notes the workspace-relative path of everything created, renamed or removed through it.
class ChangeRecorder final : public ForwardingFileSystem {
 public:
  explicit ChangeRecorder(FileSystem& inner) : ForwardingFileSystem(inner) {}

  std::vector<std::string> take() { return std::exchange(paths_, {}); }

  FsStatus make_dir(const std::string& path, uint32_t mode) override {
    note(path);
    return ForwardingFileSystem::make_dir(path, mode);
  }
  Result<void, WriteFileError> write_new_file(const std::string& path,
                                              std::string_view bytes) override {
    note(path);
    return ForwardingFileSystem::write_new_file(path, bytes);
  }
  FsStatus rename_replace(const std::string& from, const std::string& to) override {
    note(to);
    return ForwardingFileSystem::rename_replace(from, to);
  }
  FsStatus rename_no_replace(const std::string& from, const std::string& to) override {
    note(to);
    return ForwardingFileSystem::rename_no_replace(from, to);
  }
  FsStatus remove_file(const std::string& path) override {
    note(path);
    return ForwardingFileSystem::remove_file(path);
  }
  FsStatus make_folder_at(const FolderHandle& dir, const std::string& name,
                          uint32_t mode) override {
    note(dir.path() + "/" + name);
    return ForwardingFileSystem::make_folder_at(dir, name, mode);
  }
  Result<void, WriteFileError> write_new_file_at(const FolderHandle& dir, const std::string& name,
                                                 std::string_view bytes) override {
    note(dir.path() + "/" + name);
    return ForwardingFileSystem::write_new_file_at(dir, name, bytes);
  }
  FsStatus rename_at(const FolderHandle& dir, const std::string& from, const std::string& to,
                     RenameMode mode) override {
    note(dir.path() + "/" + to);
    return ForwardingFileSystem::rename_at(dir, from, to, mode);
  }
  FsStatus remove_file_at(const FolderHandle& dir, const std::string& name) override {
    note(dir.path() + "/" + name);
    return ForwardingFileSystem::remove_file_at(dir, name);
  }

 private:
  void note(const std::string& path) { paths_.push_back(path); }
  std::vector<std::string> paths_;
};

// The kind a written path counts as; none for the folders above the tombstones, and an
// error text for a path that is no record's.
Result<std::optional<EntityType>, std::string> kind_of_written(std::string_view relative) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t slash = relative.find('/', start);
    parts.push_back(
        relative.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (parts[0] == "attachments") return std::optional<EntityType>(Archive);
  if (parts[0] == "profile") return std::optional<EntityType>(Profile);
  if (parts[0] == "system") {
    if (parts.size() == 1 || (parts.size() == 2 && parts[1] == "tombstones")) {
      return std::optional<EntityType>();
    }
    if (parts.size() >= 3 && parts[1] == "tombstones") {
      if (auto kind = entity_type_from_name(parts[2])) return std::optional<EntityType>(*kind);
    }
  }
  if (auto folder = entity_folder_kind(parts[0])) return std::optional<EntityType>(folder->type);
  return std::string("a path of no record: ") + std::string(relative);
}

std::string kinds_text(RecordKinds kinds) {
  std::string out;
  for (EntityType kind : kAllEntityTypes) {
    if (!kinds.has(kind)) continue;
    if (!out.empty()) out += ", ";
    out += page_kind_name(kind);
  }
  return "[" + out + "]";
}

class SeededWorkspace {
 public:
  SeededWorkspace()
      : fs_(std::make_shared<ChangeRecorder>(disk_)),
        state_(std::string(command_fixture::kDevice), fs_,
               WorkspaceServiceOptions{.watch = false}) {}

  // Writes the seed over whatever the folder holds, and connects it the first time.
  void seed() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(root_.path())) {
      std::filesystem::remove_all(entry.path(), ignored);
    }
    root_.write("quillory.workspace.json", std::string(command_fixture::kManifest));
    for (const SeedRecord& record : seed_records()) {
      put(record.kind, record.id, object_of(record.fields), 1);
    }
    root_.write("attachments/" + std::string(kScanFile), "scanned");
    if (!connected_) {
      ASSERT_TRUE(state_.workspace().connect_workspace(root_.path()).ok());
      connected_ = true;
    }
    fs_->take();
  }

  void put(EntityType kind, std::string_view id, json::Object fields, uint64_t revision) {
    restore(kind, id, record_bytes(kind, id, std::move(fields), revision));
  }
  // Written through a temporary file and a rename, as the program and sync clients do.
  void restore(EntityType kind, std::string_view id, const std::string& bytes) {
    const std::string relative = record_file(kind, id);
    root_.write(relative + ".next", bytes);
    std::filesystem::rename(root_.at(relative + ".next"), root_.at(relative));
  }
  void remove(EntityType kind, std::string_view id) {
    std::filesystem::remove(root_.at(record_file(kind, id)));
  }
  std::string read(EntityType kind, std::string_view id) const {
    return root_.read(record_file(kind, id));
  }

  // "ok " or "error " and the answer's JSON.
  std::string call(std::string_view name, const std::string& args) {
    std::optional<InvokeAnswer> answer =
        run_command(command_table(), name, ArgumentsText{args}, &state_);
    if (!answer) return "no such command";
    return (answer->is_resolved() ? "ok " : "error ") + answer->json;
  }

  const std::string& root() const { return root_.path(); }
  ChangeRecorder& recorder() { return *fs_; }

 private:
  storage_test::ScratchRoot root_;
  NoFlushFileSystem disk_;
  std::shared_ptr<ChangeRecorder> fs_;
  AppState state_;
  bool connected_ = false;
};

const CommandDefinition& row(std::string_view name) {
  const CommandDefinition* found = command_table().find(name);
  EXPECT_NE(found, nullptr) << name;
  static const CommandDefinition none{};
  return found != nullptr ? *found : none;
}

// Each read command with the arguments it is called with: the numbers of linked records.
std::map<std::string, std::string> read_calls(const std::string& root) {
  std::string root_text;
  json::write_string(root, root_text);
  const std::string ada = n(kAda);
  return {
      {"get_graph", "{}"},
      {"get_ego_graph", R"({"nodeId":")" + std::string(kAda) + R"(","depth":2})"},
      {"get_network_stats", "{}"},
      {"get_bridge_people", "{}"},
      {"list_tags", R"({"query":{}})"},
      {"get_tag_profile", R"({"id":)" + n(kVip) + "}"},
      {"get_person", R"({"id":)" + ada + "}"},
      {"list_persons", R"({"query":{"limit":200}})"},
      {"get_person_profile", R"({"id":)" + ada + "}"},
      {"get_organization", R"({"id":)" + n(kAcme) + "}"},
      {"list_organizations", R"({"query":{}})"},
      {"get_organization_profile", R"({"id":)" + n(kAcme) + "}"},
      {"list_relationship_types", R"({"query":{}})"},
      {"list_relationships", R"({"personId":)" + ada + "}"},
      // Ada is the other person of Bob's relationship.
      {"list_person_relationships", R"({"personId":)" + n(kBob) + "}"},
      {"get_owner_profile", "{}"},
      {"preview_vcard_import", "{}"},
      {"preview_contacts_import",
       R"({"payload":{"contacts":[{"name":"Ada","phone":"13800000000"}]}})"},
      {"read_macos_contacts", "{}"},
      {"generate_public_card_qr", R"({"card":{"version":1,"card_id":"c1","name":"我"}})"},
      {"list_interactions", R"({"query":{"limit":200}})"},
      {"list_reminders", R"({"query":{}})"},
      {"list_today_reminders", "{}"},
      {"list_overdue_reminders", "{}"},
      {"get_today_overview", "{}"},
      {"get_project", R"({"id":)" + n(kDeal) + "}"},
      {"list_projects", R"({"query":{}})"},
      {"get_project_graph", R"({"id":)" + n(kDeal) + "}"},
      {"get_project_profile", R"({"id":)" + n(kDeal) + "}"},
      {"list_project_reminders", R"({"id":)" + n(kDeal) + "}"},
      {"get_archive", R"({"id":)" + n(kNote) + "}"},
      {"list_archives", R"({"query":{}})"},
      {"preview_archive", R"({"id":)" + n(kNote) + "}"},
      {"get_streak", "{}"},
      {"tick_streak", "{}"},
      {"get_heatmap", R"({"days":30,"personId":)" + ada + "}"},
      {"get_insights", "{}"},
      {"get_mood_stats", "{}"},
      {"get_achievements", "{}"},
      {"check_achievements", "{}"},
      {"get_workspace_status", "{}"},
      {"rescan_workspace", "{}"},
      {"preview_workspace", R"({"path":)" + root_text + "}"},
      {"get_pending_operations", "{}"},
      {"get_workspace_diagnostics", "{}"},
  };
}

void drop_places(json::Value& value) {
  if (value.is_array()) {
    for (json::Value& element : value.as_array()) drop_places(element);
  } else if (value.is_object()) {
    json::sorted_remove(value.as_object(), "x");
    json::sorted_remove(value.as_object(), "y");
    for (json::Member& member : value.as_object()) drop_places(member.value);
  }
}

// A graph is laid out going on from the last one drawn, so its nodes move a little with
// every new look at the folder, whatever changed: what it is made of is compared.
std::string comparable(std::string_view name, std::string answer) {
  if (name != "get_graph" && name != "get_ego_graph") return answer;
  const size_t space = answer.find(' ');
  auto parsed = json::parse_json_value(std::string_view(answer).substr(space + 1));
  if (!parsed.ok()) return answer;
  drop_places(parsed.value());
  return answer.substr(0, space + 1) + json::to_compact(parsed.value());
}

// Where two answers part, with a little of what comes before.
std::string difference(const std::string& before, const std::string& after) {
  size_t at = 0;
  while (at < before.size() && at < after.size() && before[at] == after[at]) ++at;
  const size_t from = at > 80 ? at - 80 : 0;
  return "  before: ..." + before.substr(from, 240) + "\n  after:  ..." + after.substr(from, 240);
}

json::Object seeded_fields(std::string_view id) {
  for (const SeedRecord& record : seed_records()) {
    if (record.id == id) return object_of(record.fields);
  }
  ADD_FAILURE() << id << " is not seeded";
  return {};
}

// Makes one change to the folder, as another program would.
void make_change(SeededWorkspace& ws, const KindChanges& changes, Change change) {
  json::Object fields = seeded_fields(changes.id);
  const auto edit = [&] {
    for (json::Member& member : object_of(changes.edit)) {
      json::sorted_insert(fields, std::move(member.key), std::move(member.value));
    }
  };
  const auto name = [&](std::string_view text) {
    json::sorted_insert(fields, std::string(changes.name_field), json::Value(text));
  };
  switch (change) {
    case Change::Edit:
      edit();
      ws.put(changes.kind, changes.id, std::move(fields), 2);
      break;
    case Change::Rename:
      name("改了名");
      ws.put(changes.kind, changes.id, std::move(fields), 2);
      break;
    case Change::Add:
      // Edited too, so that it shows wherever the linked record shows, and more.
      edit();
      name("新来的");
      ws.put(changes.kind, kAdded, std::move(fields), 1);
      break;
    case Change::Delete:
      ws.remove(changes.kind, changes.id);
      break;
  }
}

// Reads that are not called: revealing a folder opens the desktop's file manager.
const std::set<std::string_view> kNotCalled = {"open_workspace_in_finder"};

bool is_read(const CommandDefinition& definition) { return definition.access.writes.empty(); }

TEST(RecordAccess, EveryReadDeclaresTheKindsItsAnswerIsMadeOfAndNoOthers) {
  const ScopedLocalTime clock(Timestamp::parse_rfc3339(kNow).value(), LocalZone::utc());
  SeededWorkspace ws;
  ws.seed();
  const std::map<std::string, std::string> calls = read_calls(ws.root());
  for (const CommandDefinition& definition : command_table().definitions()) {
    if (!is_read(definition) || kNotCalled.contains(definition.name)) continue;
    EXPECT_TRUE(calls.contains(std::string(definition.name)))
        << definition.name << " is a read: give it its arguments here";
  }

  std::map<std::string, std::string> before;
  for (const auto& [name, args] : calls) {
    ASSERT_TRUE(is_read(row(name))) << name;
    before[name] = comparable(name, ws.call(name, args));
  }
  // The kinds whose changes changed each read's answer.
  std::map<std::string, RecordKinds> seen;

  for (const KindChanges& changes : kind_changes()) {
    const std::string kind(page_kind_name(changes.kind));
    const std::string original = ws.read(changes.kind, changes.id);
    for (Change change : kChanges) {
      // The owner profile is one record: there is none to add beside it.
      if (change == Change::Add && changes.kind == Profile) continue;
      make_change(ws, changes, change);
      const std::string what = std::string(change_name(change)) + " of " + kind;
      bool declared_seen = false;
      for (const auto& [name, args] : calls) {
        const std::string after = comparable(name, ws.call(name, args));
        if (after == before[name]) continue;
        const RecordAccess access = row(name).access;
        if (access.reads.has(changes.kind)) {
          declared_seen = true;
          seen[name] = seen[name] | RecordKinds{changes.kind};
        } else {
          ADD_FAILURE() << name << " reads " << kinds_text(access.reads)
                        << ", yet its answer changed with the " << what << ":\n"
                        << difference(before[name], after);
        }
      }
      EXPECT_TRUE(declared_seen) << "no read that declares " << kind << " saw the " << what;
      if (change == Change::Add) {
        ws.remove(changes.kind, kAdded);
      } else {
        ws.restore(changes.kind, changes.id, original);
      }
    }
  }

  for (const auto& [name, args] : calls) {
    const RecordKinds declared = row(name).access.reads;
    // What reads every kind answers for the folder as a whole (its counts, its broken
    // files), which well-formed records need not change.
    if (declared == kEveryKind) continue;
    EXPECT_EQ(kinds_text(seen[name]), kinds_text(declared))
        << name << " declares kinds that no change of theirs made its answer change";
  }
}

// Each write command that names the kinds it writes, with the arguments of one or more
// calls on the seeded workspace.
std::map<std::string, std::vector<std::string>> write_calls() {
  const std::string ada = n(kAda);
  const auto payload = [](std::string text) { return R"({"payload":)" + text + "}"; };
  const auto on = [](std::string_view id, std::string rest = "") {
    return R"({"id":)" + n(id) + rest + "}";
  };
  return {
      {"create_person",
       {payload(R"({"name":"新","organization_id":)" + n(kAcme) + R"(,"tag_ids":[)" + n(kVip) +
                "]}")}},
      {"update_person", {on(kAda, R"(,"payload":{"name":"新","tag_ids":[)" + n(kVip) + "]}")}},
      {"delete_person", {on(kAda)}},
      {"batch_update_persons",
       {payload(R"({"person_ids":[)" + ada + "," + n(kBob) + R"(],"city":"北京","add_tag_ids":[)" +
                n(kVip) + "]}"),
        payload(R"({"person_ids":[)" + n(kBob) + R"(],"delete":true})")}},
      {"apply_vcard_import",
       {payload(R"({"candidates":[{"name":"新","selected":true,"default_action":"create"},)"
                R"({"name":"Ada","phone":"1","selected":true,"action":"merge",)"
                R"("matched_person_id":)" +
                ada + "}]}")}},
      {"create_organization", {payload(R"({"name":"新"})")}},
      {"update_organization", {on(kAcme, R"(,"payload":{"name":"新"})")}},
      {"delete_organization", {on(kAcme)}},
      {"create_tag", {payload(R"({"name":"新"})")}},
      {"update_tag", {on(kVip, R"(,"payload":{"name":"新"})")}},
      // Persons and projects keep naming the tag; their views drop the tags that are gone.
      {"delete_tag", {on(kVip)}},
      {"create_relationship_type", {payload(R"({"name":"新"})")}},
      {"update_relationship_type", {on(kColleague, R"(,"payload":{"name":"新"})")}},
      {"delete_relationship_type", {on(kColleague)}},
      {"create_relationship",
       {payload(R"({"source_person_id":)" + ada + R"(,"target_person_id":)" + n(kBob) +
                R"(,"relation_type":"朋友"})")}},
      {"update_relationship",
       {on(kLink, R"(,"payload":{"source_person_id":)" + ada + R"(,"target_person_id":)" + n(kBob) +
                      R"(,"relation_type":"朋友"})")}},
      {"delete_relationship", {on(kLink)}},
      {"update_owner_profile", {payload(R"({"city":"北京"})")}},
      {"create_interaction",
       {payload(R"({"title":"新","interaction_type":"call","occurred_at":"2026-12-10T10:00:00Z",)"
                R"("person_ids":[)" +
                ada + R"(],"project_ids":[)" + n(kDeal) + "]}")}},
      {"update_interaction",
       {on(kLunch, R"(,"payload":{"title":"新","interaction_type":"call",)"
                   R"("occurred_at":"2026-12-10T10:00:00Z"})")}},
      {"delete_interaction", {on(kLunch)}},
      {"create_reminder",
       {payload(R"({"title":"新","reminder_type":"跟进","due_at":"2026-12-20","person_id":)" + ada +
                "}")}},
      {"update_reminder",
       {on(kCall, R"(,"payload":{"title":"新","reminder_type":"跟进","due_at":"2026-12-20"})")}},
      {"ignore_reminder", {on(kCall)}},
      {"snooze_reminder", {on(kCall, R"(,"payload":{"due_at":"2026-12-20"})")}},
      {"complete_reminder", {on(kCall)}},
      {"delete_reminder", {on(kCall)}},
      {"create_project",
       {payload(R"({"name":"新","status":"active","priority":2,"tag_ids":[)" + n(kVip) +
                R"(],"people":[{"person_id":)" + ada +
                R"(,"role":"owner","influence_level":3}]})")}},
      {"update_project", {on(kDeal, R"(,"payload":{"name":"新","status":"active","priority":2})")}},
      {"delete_project", {on(kDeal)}},
      {"create_text_archive",
       {payload(R"({"person_id":)" + ada + R"(,"title":"新","content_text":"x"})")}},
      {"create_upload_archive",
       {payload(R"({"person_id":)" + ada + R"(,"file_name":"a.txt","bytes":[104,105]})")}},
      {"parse_archive", {on(kNote)}},
      {"apply_archive_to_person", {on(kNote)}},
      // The file archive: its attachment goes with it.
      {"delete_archive", {on(kScan)}},
  };
}

TEST(RecordAccess, EveryWriteDeclaresTheKindsOfTheFilesItWrites) {
  const ScopedLocalTime clock(Timestamp::parse_rfc3339(kNow).value(), LocalZone::utc());
  SeededWorkspace ws;
  ws.seed();
  const std::map<std::string, std::vector<std::string>> calls = write_calls();
  for (const CommandDefinition& definition : command_table().definitions()) {
    // A workspace opened or made, or the queue replayed, may write any kind: there is
    // nothing such a declaration could leave out.
    if (is_read(definition) || definition.access.writes == kEveryKind) continue;
    EXPECT_TRUE(calls.contains(std::string(definition.name)))
        << definition.name << " is a write: give it its arguments here";
  }

  const std::string prefix = ws.root() + "/";
  for (const auto& [name, variants] : calls) {
    const RecordKinds declared = row(name).access.writes;
    ASSERT_FALSE(declared.empty()) << name;
    for (const std::string& args : variants) {
      ws.seed();
      const std::string answer = ws.call(name, args);
      EXPECT_TRUE(answer.starts_with("ok ")) << name << " " << args << ": " << answer;
      RecordKinds written;
      for (const std::string& path : ws.recorder().take()) {
        const Result<std::optional<EntityType>, std::string> kind =
            kind_of_written(path.starts_with(prefix) ? std::string_view(path).substr(prefix.size())
                                                     : std::string_view(path));
        if (!kind.ok()) {
          ADD_FAILURE() << name << " " << args << " wrote " << kind.error();
        } else if (kind.value()) {
          written = written | RecordKinds{*kind.value()};
        }
      }
      EXPECT_FALSE(written.empty()) << name << " " << args << " wrote nothing";
      EXPECT_TRUE(declared.covers(written))
          << name << " declares that it writes " << kinds_text(declared) << ", yet wrote "
          << kinds_text(written) << " when called with " << args;
    }
  }
}

}  // namespace
}  // namespace quillory
