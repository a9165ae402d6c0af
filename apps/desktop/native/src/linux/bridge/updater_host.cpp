/*
 * Runs each update step on a detached thread of its own and posts the step's answer back to the
 * main thread, where the reply is called. The core, which holds the updater and its operations, is
 * shared with every running step, so it stays alive while a step still uses it. Releasing a handle
 * runs inline on the calling thread. Progress goes out through the emit function given at
 * construction.
 */
#include "linux/bridge/updater_host.h"

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "json/writer.h"
#include "linux/desktop/app_identity.h"
#include "linux/bridge/command_access.h"
#include "linux/threads/main_thread.h"

namespace quillory {
namespace {

// On success the operation's JSON value is serialised; on failure its text becomes a plain
// refusal.
InvokeAnswer answer_of(const UpdateOperations::Answer& answer) {
  if (answer.ok()) return InvokeAnswer::resolved(json::to_compact(*answer));
  return InvokeAnswer::rejected_text(answer.error());
}

}  // namespace

UpdaterHost::UpdaterHost(UpdaterSettings settings, Emit emit)
    : core_(std::make_shared<Core>(std::move(settings))), emit_(std::move(emit)) {}

bool UpdaterHost::handles(std::string_view name) {
  return name == "updater:check" || name == "updater:download" || name == "updater:install" ||
         name == "updater:download_and_install" || name == "resources:close";
}

void UpdaterHost::run(const std::string& name, const json::Value& args,
                      std::function<void(InvokeAnswer)> respond) {
  // Releasing a handle is quick and must not wait behind a step.
  if (name == "resources:close") return respond(answer_of(core_->operations.close(args)));

  // emit_ is copied into the callback, so step threads never read the host's member; an empty emit
  // drops progress.
  UpdateOperations::Emit progress = [emit = emit_](const json::Value& payload) {
    if (emit) emit(std::string(kDownloadProgressEvent), payload);
  };
  // The reply is shared so that either the step's posted task or the catch branch below can call
  // it.
  auto reply = std::make_shared<std::function<void(InvokeAnswer)>>(std::move(respond));
  // name and args are captured by value, since the step outlives this call.
  auto step = [core = core_, name, args, progress = std::move(progress), reply] {
    UpdateOperations& operations = core->operations;
    UpdateOperations::Answer answer = std::string();
    if (name == "updater:check") answer = operations.check(args);
    else if (name == "updater:download") answer = operations.download(args, progress);
    else if (name == "updater:install") answer = operations.install(args);
    else if (name == "updater:download_and_install") answer = operations.download_and_install(args, progress);
    else answer = not_found_text(name);
    post_to_main_thread([reply, answer = answer_of(answer)] { (*reply)(answer); });
  };
  // std::thread throws std::system_error when no thread can be started; the caller is then
  // answered at once with a refusal.
  try {
    std::thread(std::move(step)).detach();
  } catch (const std::exception& error) {
    (*reply)(InvokeAnswer::rejected_text(std::string("无法启动更新任务：") + error.what()));
  }
}

std::unique_ptr<UpdaterHost> make_updater_host(const std::filesystem::path& executable,
                                               UpdaterHost::Emit emit) {
  // Refused test overrides are reported through this text; when it is non-empty it is printed to
  // standard error and start-up goes on.
  std::string ignored;
  UpdaterSettings settings = embedded_updater_settings(
      kAppVersion, executable, [](const char* name) { return std::getenv(name); }, &ignored);
  if (!ignored.empty()) std::fprintf(stderr, "更新测试设置已忽略：%s\n", ignored.c_str());
  return std::make_unique<UpdaterHost>(std::move(settings), std::move(emit));
}

}  // namespace quillory
