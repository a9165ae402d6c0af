/*
 * Decides from the environment and /dev/dri whether WebKit should paint on the CPU, and sets the
 * variable for its web processes when it should.
 */
#include "linux/webview/software_painting.h"

#include <glib.h>

#include <filesystem>
#include <string>

namespace quillory {

bool should_paint_on_cpu(const PaintingMachine& machine) {
  if (machine.variable(std::string(kCpuRenderingVariable).c_str()) != nullptr) return false;
  const char* software = machine.variable("LIBGL_ALWAYS_SOFTWARE");
  // An empty value or "0" does not ask for software GL.
  if (software != nullptr && std::string_view(software) != "0" && *software != '\0') return true;
  return !machine.has_render_node();
}

namespace {

bool render_node_exists() {
  std::error_code error;
  // The error_code overloads end the loop quietly when /dev/dri is missing or unreadable, and that
  // counts as no render node.
  for (std::filesystem::directory_iterator entry("/dev/dri", error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

void paint_on_cpu_without_gpu() {
  const PaintingMachine machine{[](const char* name) { return g_getenv(name); }, render_node_exists};
  if (should_paint_on_cpu(machine)) g_setenv(std::string(kCpuRenderingVariable).c_str(), "1", FALSE);
}

}  // namespace quillory
