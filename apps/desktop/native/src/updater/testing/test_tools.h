#pragma once

// What the updater's tests share: a temporary folder, running the openssl and minisign
// programs (found on PATH, given an argument list, never a shell line), and files.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "updater/sodium_base64.h"

extern char** environ;

namespace quillory::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillory-updater-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program with its output thrown away; answers its exit status, -1 when it could
// not be started.
inline int run_tool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A throwaway minisign key pair without a password.
struct SigningKey {
  std::filesystem::path public_file;
  std::filesystem::path secret_file;

  // The key as the update settings carry it: the public key file's text in Base64.
  std::string settings_form() const { return encode_base64(read_file(public_file)); }
};

inline bool make_signing_key(const std::filesystem::path& folder, std::string_view name,
                             SigningKey& key) {
  key.public_file = folder / (std::string(name) + ".pub");
  key.secret_file = folder / (std::string(name) + ".key");
  return run_tool({"minisign", "-G", "-W", "-f", "-p", key.public_file.string(), "-s",
                   key.secret_file.string()}) == 0;
}

// Signs the file with `minisign -S` ("ED", or the legacy "Ed" when `legacy`) and answers
// the signature file's text, empty on failure.
inline std::string sign_file(const SigningKey& key, const std::filesystem::path& file,
                             std::string_view trusted_comment, bool legacy) {
  const std::string signature_file = file.string() + (legacy ? ".legacy.minisig" : ".minisig");
  std::vector<std::string> arguments = {"minisign", "-S", "-s", key.secret_file.string(),
                                        "-m", file.string(), "-x", signature_file,
                                        "-t", std::string(trusted_comment)};
  if (legacy) arguments.insert(arguments.begin() + 2, "-l");
  if (run_tool(arguments) != 0) return {};
  return read_file(signature_file);
}

}  // namespace quillory::testing
