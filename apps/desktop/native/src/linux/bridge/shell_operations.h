#pragma once

// The shell operations the page may call ("<plugin>:<command>", already checked against
// the grants): the folder and file picker, the window's title and a few window queries,
// the application's name, version and identifier, restart, and opening an address in the
// desktop's default handler. A granted operation that this shell does not provide is
// answered "Command <name> not found". Main thread only.

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "dispatch/invocation.h"
#include "json/value.h"
#include "linux/desktop/page_state.h"

namespace quillory {

class UpdaterHost;

struct ShellOperationsOptions {
  // The program's own command line, for restarting it.
  std::vector<std::string> arguments;
  // Set only when the program is driven by a test: the folder picker answers this path
  // without showing a dialog.
  std::string scripted_pick;
  // The program file as it was at start; a restart runs it. An update renames a new file
  // over it, after which /proc/self/exe names the deleted old image. Empty: read it then.
  std::string executable;
  // Takes the updater's operations and "resources:close"; without it they are not found.
  UpdaterHost* updater = nullptr;
  // The page's language, for the file picker's own texts; Chinese without it.
  const PageStateWatch* page = nullptr;
};

class ShellOperations {
 public:
  ShellOperations(GtkApplication* app, GtkWindow* window, ShellOperationsOptions options)
      : app_(app), window_(window), options_(std::move(options)) {}

  // `respond` is called once, possibly later (dialogs), on the main thread.
  void run(const std::string& name, const json::Value& args,
           std::function<void(InvokeAnswer)> respond);

 private:
  void pick(const json::Value& args, std::function<void(InvokeAnswer)> respond);
  void open_url(const json::Value& args, std::function<void(InvokeAnswer)> respond);
  InvokeAnswer restart();

  GtkApplication* app_;
  GtkWindow* window_;
  ShellOperationsOptions options_;
};

}  // namespace quillory
