#pragma once

// The shell's side of self-update for the page: the operations "updater:check",
// "updater:download", "updater:install" and "updater:download_and_install", and
// "resources:close" for the handles they hand out. Each update step runs on a thread of
// its own, so that neither the window nor another step waits for the network; its answer
// comes back on the window's thread. Download progress goes to the page as events.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dispatch/invocation.h"
#include "json/value.h"
#include "updater/update_operations.h"
#include "updater/updater.h"

namespace quillory {

class UpdaterHost {
 public:
  // Sends one event to the page; called from the step threads.
  using Emit = std::function<void(std::string event, const json::Value& payload)>;

  UpdaterHost(UpdaterSettings settings, Emit emit);

  static bool handles(std::string_view name);
  // Main thread only; `respond` is called once, on the main thread.
  void run(const std::string& name, const json::Value& args,
           std::function<void(InvokeAnswer)> respond);

 private:
  struct Core {
    explicit Core(UpdaterSettings settings) : updater(std::move(settings)), operations(updater) {}
    Updater updater;
    UpdateOperations operations;
  };

  std::shared_ptr<Core> core_;
  Emit emit_;
};

// The host for this program: the compiled-in settings (with the test overrides of a build
// for testing, a refused one reported on standard error) and `executable` as the program
// file that installs replace.
std::unique_ptr<UpdaterHost> make_updater_host(const std::filesystem::path& executable,
                                               UpdaterHost::Emit emit);

}  // namespace quillory
