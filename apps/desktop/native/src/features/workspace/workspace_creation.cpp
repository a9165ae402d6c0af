#include "features/workspace/workspace_creation.h"

#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "features/workspace/change_listener.h"
#include "features/workspace/manifest_check.h"
#include "features/workspace/new_workspace.h"
#include "features/workspace/workspace_activation.h"
#include "features/workspace/workspace_events.h"
#include "features/workspace/workspace_selection.h"
#include "model/manifest.h"
#include "storage/atomic_write.h"
#include "storage/folder_creation.h"
#include "storage/path_components.h"
#include "storage/utf8_text.h"
#include "storage/workspace_paths.h"
#include "workspace/entity_files.h"
#include "workspace/workspace_service.h"

namespace quillory {

namespace {

bool is_one_folder_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

CommandError existing_manifest_error() {
  return CommandError::validation(std::string(kExistingManifestMessage));
}

// Where the workspace goes: the parent joined with the name, then its folders. The root,
// and the parent the person chose, may be reached through links; below the root nothing
// follows one: each folder is made and opened from the one above it, and a link met where
// a folder of the workspace should be stops the creation with its path. Answers the root,
// open.
Result<FolderHandle> make_folders(FileSystem& fs, const std::string& root) {
  FsStatus made = make_folder_all(fs, root);
  if (!made.ok()) return CommandError::internal("无法创建仓库目录：" + made.error().text());
  FsResult<FolderHandle> top = fs.open_folder(root, LinkPolicy::Follow);
  if (!top.ok()) return CommandError::internal("无法创建仓库目录：" + top.error().text());
  // Each folder once, however many rows go through it.
  std::map<std::string, FolderHandle, std::less<>> opened;
  for (std::string_view folder : kWorkspaceFolders) {
    FolderHandle parent = *top;
    std::string at;
    for (const PathComponent& part : path_components(folder)) {
      at = at.empty() ? std::string(part.text) : at + "/" + std::string(part.text);
      if (auto found = opened.find(at); found != opened.end()) {
        parent = found->second;
        continue;
      }
      Result<FolderHandle, FolderWalkFailure> next = make_folders_below(fs, parent, part.text);
      if (!next.ok()) {
        return CommandError::internal("无法创建目录 " + at + "：" + next.error().error.text());
      }
      parent = opened.emplace(at, std::move(next).value()).first->second;
    }
  }
  return std::move(top).value();
}

CommandError manifest_write_error(const OsError& error) {
  return CommandError::internal("无法写入清单：" + error.text());
}

// A manifest found in place may be one an earlier create renamed in before the flush of
// the root that was to keep it failed; that create answered a failure, and its retry finds
// the folder a workspace already. The manifest is flushed, then the root, as a folder
// found in place is, before the answer says so.
CommandError found_manifest(FileSystem& fs, const FolderHandle& root) {
  FsResult<FileStat> seen = fs.stat_at(root, std::string(kManifestFileName));
  if (seen.ok() && seen->type == FileType::Regular) {
    if (FsStatus synced = fs.sync_file_at(root, std::string(kManifestFileName)); !synced.ok()) {
      return manifest_write_error(synced.error());
    }
  }
  if (FsStatus synced = fs.sync_folder(root); !synced.ok()) return manifest_write_error(synced.error());
  return existing_manifest_error();
}

// Writes the manifest into the open root unless one appeared meanwhile.
Result<void> write_manifest(FileSystem& fs, const FolderHandle& root, const Uuid& workspace_id,
                            const Uuid& creator) {
  const std::string text = new_manifest_text(workspace_id, creator, Timestamp::now());
  Result<CreateOutcome, AtomicWriteFailure> written = write_through_temp(
      fs, root, kManifestFileName, text, AtomicCommit::NoReplace);
  if (!written.ok()) return manifest_write_error(written.error().error);
  if (*written == CreateOutcome::AlreadyExists) return found_manifest(fs, root);
  return {};
}

}  // namespace

Result<MutationResult<WorkspaceStatus>> create_workspace(std::string parent_path, std::string name,
                                                         AppState& state) {
  if (!is_one_folder_name(name)) return CommandError::validation(std::string(kBadWorkspaceNameMessage));
  FileSystem& fs = state.file_system();
  const std::string root = join_path(parent_path, name);
  if (fs.lstat(join_path(root, kManifestFileName)).ok()) {
    FsResult<FolderHandle> top = fs.open_folder(root, LinkPolicy::Follow);
    if (!top.ok()) return existing_manifest_error();
    return found_manifest(fs, *top);
  }

  Result<FolderHandle> top = make_folders(fs, root);
  if (!top.ok()) return std::move(top).error();
  const Uuid workspace_id = Uuid::random_v4();
  Result<Uuid, std::string> device = Uuid::parse(state.device_id());
  const Uuid creator = device.ok() ? *device : Uuid::random_v4();
  if (Result<void> written = write_manifest(fs, *top, workspace_id, creator); !written.ok()) {
    return std::move(written).error();
  }
  Result<std::string> canonical = load_workspace_manifest(fs, root);
  if (!canonical.ok()) return std::move(canonical).error();

  // A profile that is already there stays as it is; the write then meets a conflict,
  // which is no failure here.
  Result<MutationOutcome> profile = write_entity_file(fs, *canonical, EntityType::Profile,
                                                      default_profile_draft(creator),
                                                      WritePrecondition::absent());
  if (!profile.ok()) return std::move(profile).error();

  Result<std::filesystem::path, std::string> cache = state.cache_db_path();
  if (!cache.ok()) return CommandError::internal(cache.error());

  std::unique_lock activation = state.activation_lock();
  Result<ConnectedWorkspace> connected = state.workspace().connect_workspace(root, *cache);
  if (!connected.ok()) return std::move(connected).error();
  Result<void, std::string> saved = save_workspace_selection(state, root);
  connect_change_listener(state);
  activation.unlock();

  if (connected->replayed) announce_persistence(state, *connected->replayed);
  if (!saved.ok()) return CommandError::internal(saved.error());
  MutationResult<WorkspaceStatus> status =
      connected_status(state, utf8_lossy(root), workspace_id.to_string(), EntityCounts{});
  warn_of_unreadable_queue(*connected, status);
  return status;
}

Result<MutationResult<WorkspaceStatus>> initialize_workspace(std::string path, AppState& state) {
  std::vector<PathComponent> parts = path_components(path);
  if (parts.empty()) return CommandError::validation(std::string(kEmptyLocationMessage));
  if (parts.size() == 1 && parts[0].kind == PathComponent::Kind::Root) {
    return CommandError::validation(std::string(kRootLocationMessage));
  }

  FsResult<FileStat> manifest = state.file_system().stat(join_path(path, kManifestFileName));
  if (manifest.ok()) return activate_workspace(std::move(path), state);
  if (!manifest.error().is_not_found()) {
    return CommandError::unavailable("无法读取工作区清单：" + manifest.error().text());
  }

  const PathComponent& last = parts.back();
  std::string name = last.kind == PathComponent::Kind::Normal && is_valid_utf8(last.text)
                         ? std::string(last.text)
                         : std::string(kFallbackWorkspaceName);
  const std::string parent = join_components(std::span(parts).first(parts.size() - 1));
  return create_workspace(utf8_lossy(parent), std::move(name), state);
}

}  // namespace quillory
