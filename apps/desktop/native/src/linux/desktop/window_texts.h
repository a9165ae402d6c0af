#pragma once

// The texts the program shows in its own windows (the tray's menu, its messages and
// questions, the buttons of the page's script dialogs, the file picker), in the language the
// page is shown in. The page says which language that is; until it does, Chinese.

#include <optional>
#include <string_view>

namespace quillory {

enum class UiLanguage { Chinese, English };

// The page's language code ("zh-CN", "en"); none for any other text.
std::optional<UiLanguage> ui_language_of(std::string_view code);

enum class WindowText {
  ProductName,
  TrayShow,
  TrayQuit,
  PageStoppedTitle,
  PageStoppedTwice,
  Reload,
  CloseUnsavedQuestion,
  CloseAndDiscard,
  KeepEditing,
  UnsavedSessionReason,
  Ok,
  Cancel,
  ChooseFolder,
  ChooseFile,
  Choose,
};

inline constexpr WindowText kAllWindowTexts[] = {
    WindowText::ProductName,          WindowText::TrayShow,        WindowText::TrayQuit,
    WindowText::PageStoppedTitle,     WindowText::PageStoppedTwice, WindowText::Reload,
    WindowText::CloseUnsavedQuestion, WindowText::CloseAndDiscard, WindowText::KeepEditing,
    WindowText::UnsavedSessionReason, WindowText::Ok,              WindowText::Cancel,
    WindowText::ChooseFolder,         WindowText::ChooseFile,      WindowText::Choose,
};

// NUL-terminated, for GTK.
const char* window_text(WindowText text, UiLanguage language);

}  // namespace quillory
