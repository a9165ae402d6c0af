/*
 * Gives each store test a private folder made by mkdtemp and deletes its whole tree when the
 * object is destroyed. Helpers take paths relative to that folder. Copying is deleted, so exactly
 * one object removes the folder.
 */
#pragma once

// A scratch workspace root for the store's tests: a fresh folder under the system's
// temporary folder, given in canonical form and removed again at the end.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillory::storage_test {

class ScratchRoot {
 public:
  ScratchRoot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillory-storage-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the created name. canonical
    // resolves any links in the temporary path. On failure path_ stays empty.
    if (mkdtemp(pattern.data()) != nullptr) path_ = std::filesystem::canonical(pattern).string();
  }
  ~ScratchRoot() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  const std::string& path() const { return path_; }
  std::string at(const std::string& relative) const { return path_ + "/" + relative; }

  void make_dirs(const std::string& relative) const { std::filesystem::create_directories(at(relative)); }

  void write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path target = at(relative);
    // Parent folders are made first, so a nested relative path can be written in one call. trunc
    // drops any earlier content.
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  std::string read(const std::string& relative) const {
    std::ifstream in(at(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool exists(const std::string& relative) const {
    struct stat st {};
    // lstat does not follow a final link, so a dangling link still counts as existing.
    return ::lstat(at(relative).c_str(), &st) == 0;
  }

  // Names in a folder under the root, sorted.
  std::vector<std::string> names(const std::string& relative) const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(at(relative))) {
      out.push_back(entry.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
};

}  // namespace quillory::storage_test
