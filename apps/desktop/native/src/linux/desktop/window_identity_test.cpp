/*
 * Checks that the program name and class equal the application identifier, and that the packaged
 * desktop entry names the same values.
 */
#include "linux/desktop/window_identity.h"

#include <gdk/gdk.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "linux/desktop/app_identity.h"

namespace quillory {
namespace {

// Returns what follows the first line starting with "key=", so "Icon=x" gives "x". A missing file
// or key yields a marker that names the key.
std::string desktop_entry_value(const std::string& key) {
  std::ifstream in(QUILLORY_PACKAGING_DIR "/com.quillory.desktop.desktop");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "<missing " + key + ">";
}

TEST(WindowIdentity, TheWindowClassIsTheApplicationIdThatTheDesktopEntryNames) {
  set_window_identity();
  EXPECT_EQ(std::string(g_get_prgname()), kAppIdentifier);
  EXPECT_EQ(std::string(gdk_get_program_class()), kAppIdentifier);
  EXPECT_EQ(desktop_entry_value("StartupWMClass"), kAppIdentifier);
  EXPECT_EQ(desktop_entry_value("Icon"), kAppIdentifier);
  EXPECT_EQ(desktop_entry_value("Exec"), kPackageName);
}

}  // namespace
}  // namespace quillory
