// The program that the flush trace test runs under strace: it writes through the real file
// system what the workspace writes (a record created in a new folder, the record updated,
// the same content written again, a tombstone in new folders, an attachment saved in a new
// folder and removed) and what the program writes beside it (nested folders made by path,
// the cache database opened in a new folder, then opened again where it is), each step
// announced by a failing unlink of a name that says which step begins, so that the trace
// can be cut into steps.
//
//   flush_trace_driver <empty folder>
//
// Exits 0 when every step answered as done, 1 otherwise (the failure on standard error).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "cache/workspace_cache.h"
#include "storage/attachments.h"
#include "storage/file_system.h"
#include "storage/folder_creation.h"
#include "storage/path_components.h"
#include "storage/workspace_paths.h"
#include "workspace/entity_files.h"
#include "workspace/tombstones.h"
#include "workspace/workspace_test_support.h"

namespace {

using namespace quillory;

// Appears in the trace as unlinkat(AT_FDCWD, "<folder>/step-<name>", 0) = -1 ENOENT.
void announce(const std::string& folder, const std::string& step) {
  const std::string marker = join_path(folder, "step-" + step);
  (void)::unlinkat(AT_FDCWD, marker.c_str(), 0);
}

int fail(const std::string& step, const std::string& message) {
  std::cerr << step << ": " << message << "\n";
  return 1;
}

int run(const std::string& folder) {
  FileSystem& fs = default_file_system();
  const std::string root = join_path(folder, "workspace");
  if (::mkdir(root.c_str(), 0777) != 0) return fail("set-up", "cannot make the workspace");
  Result<FolderHandle> top = open_workspace_root(fs, root);
  if (!top.ok()) return fail("set-up", top.error().message);
  const std::string_view id = workspace_test::kId;

  announce(folder, "create");
  EntityMutation created = workspace_test::setting(workspace_test::envelope("person", id, 1),
                                                   {{"name", json::Value("Ada")}});
  Result<MutationOutcome> create = write_entity_file(fs, *top, EntityType::Person, created,
                                                     WritePrecondition::absent());
  if (!create.ok()) return fail("create", create.error().message);
  if (!create->version()) return fail("create", "the record was not written");

  announce(folder, "update");
  EntityMutation updated = workspace_test::setting(workspace_test::envelope("person", id, 2),
                                                   {{"name", json::Value("Ada L.")}});
  Result<MutationOutcome> update = write_entity_file(
      fs, *top, EntityType::Person, updated, WritePrecondition::matches(*create->version()));
  if (!update.ok()) return fail("update", update.error().message);
  if (update->tag() != 1) return fail("update", "the record was not replaced");

  // The content is already in place: nothing is written, but the file and then its folder
  // are flushed, as an earlier try may have left them unflushed.
  announce(folder, "unchanged");
  Result<MutationOutcome> again = write_entity_file(
      fs, *top, EntityType::Person, updated, WritePrecondition::matches(*update->version()));
  if (!again.ok()) return fail("unchanged", again.error().message);
  if (again->tag() != 2) return fail("unchanged", "the record was written again");

  announce(folder, "delete");
  Result<MutationOutcome> remove = write_tombstone_file(
      fs, *top, EntityType::Person, workspace_test::uuid(id), 1,
      workspace_test::at("2024-05-02T08:30:00Z"), workspace_test::uuid(workspace_test::kDevice),
      WritePrecondition::absent());
  if (!remove.ok()) return fail("delete", remove.error().message);

  announce(folder, "attachment-write");
  Result<StoredAttachment> stored = save_attachment(fs, *top, "private bytes");
  if (!stored.ok()) return fail("attachment-write", stored.error().message);

  announce(folder, "attachment-removal");
  const std::string name = stored->relative_path.substr(kAttachmentFolderName.size() + 1);
  Status removed = remove_attachment_file(fs, *top, name);
  if (!removed.ok()) return fail("attachment-removal", removed.error().message);

  announce(folder, "make-folder-all");
  if (FsStatus made = make_folder_all(fs, join_path(folder, "settings/a/b")); !made.ok()) {
    return fail("make-folder-all", made.error().text());
  }

  const std::string cache = join_path(folder, "cache/data/workspace-cache.sqlite3");
  announce(folder, "cache-new");
  if (Result<WorkspaceCache> opened = open_cache_file(cache); !opened.ok()) {
    return fail("cache-new", opened.error().message);
  }
  announce(folder, "cache-found");
  if (Result<WorkspaceCache> opened = open_cache_file(cache); !opened.ok()) {
    return fail("cache-found", opened.error().message);
  }

  announce(folder, "end");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: flush_trace_driver <empty folder>\n";
    return 2;
  }
  return run(argv[1]);
}
