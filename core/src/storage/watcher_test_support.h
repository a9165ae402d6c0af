#pragma once

// A scratch workspace for the watcher's tests: a fresh folder under the system's temporary
// folder, removed again at the end, with helpers that change files the way other programs
// do. Writes go through a hidden temporary name and a rename, so the watcher can never
// catch a file half-written.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quillory::watcher_test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillory-watcher-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    if (made != nullptr) path_ = made;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  // The canonical path of the folder.
  std::string path() const { return std::filesystem::canonical(path_).string(); }
  std::string at(const std::string& relative) const { return path() + "/" + relative; }

  void make_dirs(const std::string& relative) const {
    std::filesystem::create_directories(at(relative));
  }

  // Whole-file replacement in one step, as the store and most editors do it.
  void write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path target = at(relative);
    std::filesystem::create_directories(target.parent_path());
    const std::filesystem::path temporary =
        target.parent_path() / ("." + target.filename().string() + ".tmp-test");
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    std::filesystem::rename(temporary, target);
  }

  void remove(const std::string& relative) const { std::filesystem::remove(at(relative)); }

  void make_fifo(const std::string& relative) const { ::mkfifo(at(relative).c_str(), 0600); }

  void symlink(const std::string& target, const std::string& relative) const {
    std::filesystem::create_symlink(target, at(relative));
  }

 private:
  std::string path_;
};

}  // namespace quillory::watcher_test
