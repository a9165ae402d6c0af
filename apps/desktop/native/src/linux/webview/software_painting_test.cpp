/*
 * Runs should_paint_on_cpu against a fake machine whose variables come from a map and whose render
 * node is a fixed flag.
 */
#include "linux/webview/software_painting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quillory {
namespace {

TEST(SoftwarePaintingTest, PaintsOnTheCpuOnlyWhereGlIsSoftwareAndNobodyChose) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> variables;
    bool render_node;
    bool cpu;
  };
  // Any value of the WebKit variable wins, even with no render node, since the person chose. An
  // empty LIBGL_ALWAYS_SOFTWARE counts as not asking.
  const Case cases[] = {
      {"a GPU", {}, true, false},
      {"no render node", {}, false, true},
      {"software GL asked for", {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, true, true},
      {"software GL turned off", {{"LIBGL_ALWAYS_SOFTWARE", "0"}}, true, false},
      {"software GL left empty", {{"LIBGL_ALWAYS_SOFTWARE", ""}}, true, false},
      {"the person chose the CPU", {{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"}}, true, false},
      {"the person chose the GPU", {{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "0"}}, false, false},
  };
  for (const Case& c : cases) {
    const PaintingMachine machine{
        [&](const char* name) -> const char* {
          const auto found = c.variables.find(name);
          // Absent names give nullptr, as g_getenv does for unset variables.
          return found == c.variables.end() ? nullptr : found->second.c_str();
        },
        [&] { return c.render_node; }};
    EXPECT_EQ(should_paint_on_cpu(machine), c.cpu) << c.name;
  }
}

}  // namespace
}  // namespace quillory
