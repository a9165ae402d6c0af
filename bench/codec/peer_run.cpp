/*
 * Runs the Node peer as a shell command (node, the quoted run.js path, the quoted data folder and
 * the run count), collects everything it writes to standard output, and turns that text into
 * PeerTimings. A nonzero status from pclose ends with an error naming the command; otherwise the
 * output must parse as JSON holding numeric md_ms, json_ms, md_files and json_files, while node is
 * copied only when it is a string.
 */
#include "peer_run.h"

#include <cstdio>
#include <cstdlib>

#include "json/reader.h"

namespace quillory::bench {
namespace {

// Wraps text in single quotes for the shell; each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s'.
std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

Result<double, std::string> number_member(const json::Value& value, std::string_view key) {
  const json::Value* member = value.find(key);
  if (member == nullptr || !member->is_number()) {
    return "peer output lacks " + std::string(key);
  }
  return std::strtod(member->number_text().c_str(), nullptr);
}

}  // namespace

Result<PeerTimings, std::string> run_peer(const std::filesystem::path& peer_dir,
                                          const std::filesystem::path& data_dir, size_t runs) {
  const std::string command = "node " + shell_quote((peer_dir / "run.js").string()) + " " +
                              shell_quote(data_dir.string()) + " " + std::to_string(runs);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "cannot start: " + command;
  std::string output;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = pclose(pipe);
  if (status != 0) {
    return "the peer failed (" + command + "); run `npm ci` in " + peer_dir.string() +
           " if its packages are missing";
  }
  auto value = json::parse_json_value(output);
  if (!value.ok()) return "unreadable peer output: " + value.error() + "\n" + output;
  PeerTimings timings;
  auto markdown_ms = number_member(value.value(), "md_ms");
  auto json_ms = number_member(value.value(), "json_ms");
  auto markdown_files = number_member(value.value(), "md_files");
  auto json_files = number_member(value.value(), "json_files");
  // All four members are checked before any is used, and the first missing one is the error
  // returned.
  for (auto* part : {&markdown_ms, &json_ms, &markdown_files, &json_files}) {
    if (!part->ok()) return part->error();
  }
  timings.markdown_ms = markdown_ms.value();
  timings.json_ms = json_ms.value();
  timings.markdown_files = static_cast<size_t>(markdown_files.value());
  timings.json_files = static_cast<size_t>(json_files.value());
  if (const json::Value* node = value.value().find("node"); node != nullptr && node->is_string()) {
    timings.node_version = node->as_string();
  }
  return timings;
}

}  // namespace quillory::bench
