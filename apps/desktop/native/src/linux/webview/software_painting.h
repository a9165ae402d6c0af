#pragma once

// Where GL is Mesa's software rasterizer (no GPU render node: a virtual machine, a remote
// session, Xvfb), WebKit's GPU painting threads gain nothing over its CPU painting, and
// Debian 12's Mesa ends the web process from one of them now and then (a fault inside
// swrast_dri.so on a "SkiaGPUWorker" thread). There the web process paints on the CPU.

#include <functional>
#include <string>
#include <string_view>

namespace quillory {

inline constexpr std::string_view kCpuRenderingVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

struct PaintingMachine {
  // The value of an environment variable, or nullptr when it is not set.
  std::function<const char*(const char* name)> variable;
  // Whether a GPU render node (/dev/dri/renderD*) exists.
  std::function<bool()> has_render_node;
};

// Whether the web process should paint on the CPU: GL would be software (no render node, or
// LIBGL_ALWAYS_SOFTWARE set to anything but "0"), and the person did not choose either way
// through the variable above.
bool should_paint_on_cpu(const PaintingMachine& machine);

// Sets the variable above for the web processes when should_paint_on_cpu says so. Call it
// first thing, while the program has one thread, before any web process starts.
void paint_on_cpu_without_gpu();

}  // namespace quillory
