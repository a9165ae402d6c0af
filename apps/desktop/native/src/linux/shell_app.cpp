#include "linux/shell_app.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "features/archives/attachment_files.h"
#include "linux/desktop/app_identity.h"
#include "linux/webview/close_guard.h"
#include "linux/threads/command_runner.h"
#include "linux/desktop/dialog_log.h"
#include "linux/threads/main_thread.h"
#include "linux/webview/main_window.h"
#include "linux/pdf/pdf_helper.h"
#include "linux/pdf/pdf_page_service.h"
#include "linux/bridge/shell_operations.h"
#include "linux/webview/software_painting.h"
#include "linux/setup_step.h"
#include "linux/bridge/updater_host.h"
#include "linux/bridge/web_bridge.h"
#include "linux/desktop/window_identity.h"
#include "state/app_state.h"
#include "storage/fault_file_system.h"
#include "updater/running_executable.h"

namespace quillory {
namespace {

// Lets a test answer the folder picker; honoured only under automation.
constexpr const char* kScriptedPickVariable = "QUILLORY_E2E_PICK_FOLDER";
// Lets a test make the commands that read one chosen file slow (every read of a file whose
// path holds the given text waits the given milliseconds); honoured only under automation.
constexpr const char* kSlowPathVariable = "QUILLORY_E2E_SLOW_PATH";
constexpr const char* kSlowMillisecondsVariable = "QUILLORY_E2E_SLOW_MS";
// Lets a test read the program's own dialogs and click their buttons (dialog_log.h); honoured
// only under automation.
constexpr const char* kDialogLogVariable = "QUILLORY_E2E_DIALOG_LOG";
// Lets a test start the program with a view no WebDriver drives (main_window.h), to meet the
// file choosers WebKit gives WebDriver instead; honoured only under automation.
constexpr const char* kUndrivenViewVariable = "QUILLORY_E2E_UNDRIVEN_VIEW";
// Lets a test set the time within which a second end of the web process asks rather than
// reloads (whole seconds), so that its second end falls within it however slowly the test
// runs; honoured only under automation.
constexpr const char* kRestartSpacingVariable = "QUILLORY_E2E_WEB_RESTART_SPACING_S";

// The program's state; under automation, on a file system that a test may slow down.
std::unique_ptr<AppState> make_state(bool automation) {
  const char* slow_path = std::getenv(kSlowPathVariable);
  const char* slow_ms = std::getenv(kSlowMillisecondsVariable);
  if (!automation || slow_path == nullptr || slow_ms == nullptr || *slow_path == '\0') {
    return std::make_unique<AppState>();
  }
  static RealFileSystem real;
  auto slowed = std::make_shared<FaultFileSystem>(real);
  const std::chrono::milliseconds delay(std::strtoll(slow_ms, nullptr, 10));
  for (FsOp op : {FsOp::ReadBeneath, FsOp::ReadFile}) {
    slowed->delay_always(op, delay, path_contains(slow_path));
  }
  return std::make_unique<AppState>(Uuid::random_v4().to_string(), slowed);
}

struct Shell {
  GtkApplication* app = nullptr;
  std::vector<std::string> arguments;
  bool automation = false;
  bool started = false;
  int exit_status = kExitOk;
  std::unique_ptr<AppState> state;
  std::unique_ptr<CommandRunner> runner;
  std::filesystem::path executable;
  std::unique_ptr<UpdaterHost> updater;
  std::unique_ptr<ShellOperations> operations;
  std::unique_ptr<WebBridge> bridge;
  PageStateWatch page;
  std::unique_ptr<CloseGuard> close_guard;
  AppFolders folders;
  MainWindow main;
  std::unique_ptr<PdfPageService> pdf_pages;
};

// Hands an answer to a request of the attachment route back on the window's thread.
template <typename Answer>
using SharedDone = std::shared_ptr<std::function<void(std::optional<Answer>)>>;
template <typename Answer>
void answer_on_main_thread(const SharedDone<Answer>& done, std::optional<Answer> answer) {
  post_to_main_thread([done, answer = std::move(answer)]() mutable { (*done)(std::move(answer)); });
}

void fail_startup(Shell& shell, const std::string& error) {
  std::fprintf(stderr, "%s%s\n", std::string(kSetupFailurePrefix).c_str(), error.c_str());
  shell.exit_status = kExitStartupFailure;
  g_application_quit(G_APPLICATION(shell.app));
}

void on_activate(GtkApplication* app, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (shell.started) {
    if (shell.main.window != nullptr) gtk_window_present(shell.main.window);
    return;
  }
  shell.started = true;

  // The folders come first: the web view keeps the page's storage inside the data folder.
  auto folders = prepare_app_folders();
  if (!folders.ok()) return fail_startup(shell, folders.error());
  shell.folders = std::move(folders).value();

  MainWindowOptions window_options;
  window_options.web_data_folder = shell.folders.data / "webview";
  window_options.web_cache_folder =
      std::filesystem::path(g_get_user_cache_dir()) / std::string(kAppIdentifier) / "webview";
  window_options.automation = shell.automation;
  window_options.undriven = shell.automation && g_getenv(kUndrivenViewVariable) != nullptr;
  const char* dialog_log = g_getenv(kDialogLogVariable);
  if (shell.automation && dialog_log != nullptr && *dialog_log != '\0') set_dialog_log(dialog_log);
  window_options.page = &shell.page;
  if (const char* spacing = g_getenv(kRestartSpacingVariable); shell.automation && spacing != nullptr) {
    const long long seconds = std::strtoll(spacing, nullptr, 10);
    if (seconds > 0) window_options.web_process_restart_spacing = std::chrono::seconds(seconds);
  }
  // In line with the commands, so a file is read against the workspace they see.
  window_options.attachments.files = [&shell](const Uuid& name,
                                              std::function<void(std::optional<AttachmentAnswer>)> done) {
    auto shared_done = std::make_shared<std::function<void(std::optional<AttachmentAnswer>)>>(std::move(done));
    const bool queued = shell.runner->run_in_line([&shell, name, shared_done] {
      Result<AttachmentFile> file = read_attachment(*shell.state, name);
      std::optional<AttachmentAnswer> answer;
      if (file.ok()) {
        answer = AttachmentAnswer{std::move(file->bytes), std::move(file->mime_type),
                                  std::move(file->file_name)};
      }
      answer_on_main_thread(shared_done, std::move(answer));
    });
    if (!queued) (*shared_done)(std::nullopt);
  };
  shell.pdf_pages = std::make_unique<PdfPageService>(pdf_helper_beside(shell.executable), *shell.runner, *shell.state);
  window_options.attachments.pdf_pages = [&shell](const PdfPagesRequest& request, PdfPagesAsker asker) {
    shell.pdf_pages->ask(request.name, request.page, request.width, std::move(asker.wanted), std::move(asker.done));
  };
  // The page says where a file it offered was saved, so the person can find it.
  window_options.download_saved = [&shell](const std::string& path) {
    if (shell.bridge) shell.bridge->emit("download-saved", json::Value(json::Object{{"path", json::Value(path)}}));
  };
  shell.main = create_main_window(app, window_options);
  shell.close_guard = std::make_unique<CloseGuard>(app, shell.main.window, shell.page);

  // Progress events come from the update threads; the bridge exists before any page call.
  shell.updater = make_updater_host(shell.executable, [&shell](std::string event, const json::Value& payload) {
    if (shell.bridge) shell.bridge->emit(std::move(event), payload);
  });
  ShellOperationsOptions operation_options;
  operation_options.arguments = shell.arguments;
  operation_options.executable = shell.executable.string();
  operation_options.updater = shell.updater.get();
  operation_options.page = &shell.page;
  const char* scripted = g_getenv(kScriptedPickVariable);
  if (shell.automation && scripted != nullptr) operation_options.scripted_pick = scripted;
  shell.operations =
      std::make_unique<ShellOperations>(app, shell.main.window, std::move(operation_options));
  shell.bridge = std::make_unique<WebBridge>(shell.main.view, shell.main.content, *shell.runner,
                                             *shell.operations, shell.page);
  show_main_window(shell.main);

  TrayHooks tray{[&shell] { shell.close_guard->quit(); }, &shell.page};
  finish_setup(SetupContext{app, shell.main.window, std::move(tray), *shell.state, *shell.bridge, *shell.runner,
                            shell.folders});
}

}  // namespace

void run_shell(int argc, char** argv, const CommandTable& commands) {
  // Before any thread (the shell's workers start with it) and any web process.
  paint_on_cpu_without_gpu();
  // Lives until the process ends; the process ends without tearing it down, so worker
  // threads in the middle of a command never race a destructor.
  static Shell shell;
  for (int i = 0; i < argc; ++i) {
    shell.arguments.emplace_back(argv[i]);
    if (i > 0 && std::string_view(argv[i]) == "--automation") shell.automation = true;
  }
  // Before anything could replace the program file.
  if (auto executable = running_executable(); executable.ok()) shell.executable = *executable;
  shell.state = make_state(shell.automation);
  shell.runner = std::make_unique<CommandRunner>(dispatcher_handler(commands, shell.state.get()),
                                                 main_thread_poster());

  set_window_identity();
  shell.app = gtk_application_new(std::string(kAppIdentifier).c_str(), G_APPLICATION_NON_UNIQUE);
  // Registered with the session manager, so that the end of the session can be held back
  // while the page holds unsaved text.
  g_object_set(shell.app, "register-session", TRUE, nullptr);
  g_signal_connect(shell.app, "activate", G_CALLBACK(on_activate), &shell);
  // The program's own flags are not GApplication's business.
  char* app_argv[] = {argv[0], nullptr};
  int status = g_application_run(G_APPLICATION(shell.app), 1, app_argv);
  if (shell.exit_status != kExitOk) status = shell.exit_status;
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace quillory
