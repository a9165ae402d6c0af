#include "linux/desktop/window_texts.h"

namespace quillory {
namespace {

struct Row {
  WindowText text;
  const char* chinese;
  const char* english;
};

// The English of each row is the page's English of the same Chinese text, word for word: the
// page's tests read this table and hold each row to its dictionary.
constexpr Row kRows[] = {
    {WindowText::ProductName, "羽笺", "Quillory"},
    {WindowText::TrayShow, "显示羽笺", "Show Quillory"},
    {WindowText::TrayQuit, "退出", "Quit"},
    {WindowText::PageStoppedTitle, "页面意外停止运行", "The page stopped unexpectedly"},
    {WindowText::PageStoppedTwice, "一分钟内已停止两次。数据仓库仍然打开，重新加载即可继续。",
     "It stopped twice within a minute. The vault is still open; reload to go on."},
    {WindowText::Reload, "重新加载", "Reload"},
    // The window's close ends the program: its question says so, and what the answer loses.
    {WindowText::CloseUnsavedQuestion, "修改尚未保存。关闭羽笺会丢失这些修改，确定关闭吗？",
     "Your changes are not saved. Closing Quillory loses them. Close it anyway?"},
    {WindowText::CloseAndDiscard, "关闭并丢弃修改", "Close and discard changes"},
    {WindowText::KeepEditing, "继续编辑", "Keep editing"},
    // Why the end of the session waits: a statement, not a question no one can answer there.
    {WindowText::UnsavedSessionReason, "羽笺有尚未保存的修改。", "Quillory has unsaved changes."},
    {WindowText::Ok, "确定", "OK"},
    {WindowText::Cancel, "取消", "Cancel"},
    {WindowText::ChooseFolder, "选择文件夹", "Choose folder"},
    {WindowText::ChooseFile, "选择文件", "Choose file"},
    {WindowText::Choose, "选择", "Select"},
};

}  // namespace

std::optional<UiLanguage> ui_language_of(std::string_view code) {
  if (code == "zh-CN") return UiLanguage::Chinese;
  if (code == "en") return UiLanguage::English;
  return std::nullopt;
}

const char* window_text(WindowText text, UiLanguage language) {
  for (const Row& row : kRows) {
    if (row.text == text) return language == UiLanguage::English ? row.english : row.chinese;
  }
  return "";
}

}  // namespace quillory
