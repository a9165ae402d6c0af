// Build-time tool: draws the application icon into an icon theme tree, one PNG per size,
// as "<out>/<N>x<N>/apps/<name>.png". Usage: write_icons <out-folder> <name> <size>...

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "linux/desktop/app_icon_art.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: write_icons <out-folder> <name> <size>...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string name = argv[2];
  for (int i = 3; i < argc; ++i) {
    // atoi gives 0 for text that is no number, so "abc" fails the check below along with negative
    // sizes and sizes over 4096; "48px" is read as 48.
    const int size = std::atoi(argv[i]);
    if (size <= 0 || size > 4096) {
      std::fprintf(stderr, "write_icons: bad size %s\n", argv[i]);
      return 2;
    }
    const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
    // For example, out "share/icons" with size 48 gives "share/icons/48x48/apps".
    const std::filesystem::path folder = out / dimension / "apps";
    std::error_code error;
    // In the error_code form, an existing folder is no error. A failure ends the tool with status
    // 1 and leaves the sizes already written in place.
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::fprintf(stderr, "write_icons: %s: %s\n", folder.c_str(), error.message().c_str());
      return 1;
    }
    cairo_surface_t* surface = quillory::draw_app_icon_surface(size);
    const std::filesystem::path file = folder / (name + ".png");
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    // The surface is destroyed before the status is checked, so neither way out keeps it.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "write_icons: %s: %s\n", file.c_str(), cairo_status_to_string(status));
      return 1;
    }
  }
  return 0;
}
