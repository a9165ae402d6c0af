/*
 * Records what the program's dialogs show as JSON lines appended to a file whose path is set at
 * start. Showing a dialog writes its title, its content labels and its answer buttons with their
 * screen boxes; each focus change, chooser answer and menu labelling writes a line of its own. The
 * path lives in one static string; an empty path turns every entry point into a no-op, and dialogs
 * connected before a path is set are never logged.
 */
#include "linux/desktop/dialog_log.h"

#include <cstdio>

#include "json/value.h"
#include "json/writer.h"

namespace quillory {
namespace {

std::string& log_path() {
  // A function-local static, so it exists before any caller uses it; empty means logging is off.
  static std::string path;
  return path;
}

void write_line(const json::Value& line) {
  if (log_path().empty()) return;
  // The file is opened in append mode for each line and closed after it, so every event's line is
  // on disk once written; when it cannot be opened the line is dropped silently.
  std::FILE* file = std::fopen(log_path().c_str(), "a");
  if (file == nullptr) return;
  // Compact output keeps each record on a single line, which is what makes the file
  // line-per-event.
  const std::string text = json::to_compact(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

std::string label_text(GtkWidget* widget) {
  // Anything that is not a label reads as empty text.
  const char* text = GTK_IS_LABEL(widget) ? gtk_label_get_text(GTK_LABEL(widget)) : nullptr;
  return text != nullptr ? text : "";
}

// Every label inside `widget`, in the order they are laid out.
void collect_labels(GtkWidget* widget, json::Array& labels) {
  if (GTK_IS_LABEL(widget)) {
    const std::string text = label_text(widget);
    // Empty labels are skipped and the walk stops at a label, since labels hold no children to
    // look at.
    if (!text.empty()) labels.emplace_back(text);
    return;
  }
  // Buttons are not descended into, so their labels show up under "buttons" and not among the
  // texts.
  if (GTK_IS_BUTTON(widget) || !GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  // Only the list is freed; the child widgets stay owned by their container.
  for (GList* it = children; it != nullptr; it = it->next) collect_labels(GTK_WIDGET(it->data), labels);
  g_list_free(children);
}

gboolean on_mapped(GtkWidget* dialog, GdkEvent*, gpointer) {
  json::Object line;
  const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
  line.push_back({"title", json::Value(title != nullptr ? title : "")});
  json::Array texts;
  // A file chooser's own labels (its places, its columns) are GTK's, not the program's.
  if (!GTK_IS_FILE_CHOOSER(dialog)) collect_labels(gtk_dialog_get_content_area(GTK_DIALOG(dialog)), texts);
  line.push_back({"texts", json::Value(std::move(texts))});
  GdkWindow* window = gtk_widget_get_window(dialog);
  int origin_x = 0, origin_y = 0;
  // Screen position is the window's origin plus the button's allocation: origin (100, 200) and a
  // box at (300, 40) give x 400, y 240. Without a window the origin stays 0, 0.
  if (window != nullptr) gdk_window_get_origin(window, &origin_x, &origin_y);
  json::Array buttons;
  // The program's dialogs answer with these; each button is found by its answer.
  for (GtkResponseType response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_OK, GTK_RESPONSE_ACCEPT}) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    if (button == nullptr || !GTK_IS_BUTTON(button)) continue;
    GtkAllocation box;
    gtk_widget_get_allocation(button, &box);
    const char* label = gtk_button_get_label(GTK_BUTTON(button));
    json::Object entry;
    entry.push_back({"label", json::Value(label != nullptr ? label : "")});
    entry.push_back({"x", json::Value::integer(origin_x + box.x)});
    entry.push_back({"y", json::Value::integer(origin_y + box.y)});
    entry.push_back({"width", json::Value::integer(box.width)});
    entry.push_back({"height", json::Value::integer(box.height)});
    buttons.emplace_back(std::move(entry));
  }
  line.push_back({"buttons", json::Value(std::move(buttons))});
  write_line(json::Value(std::move(line)));
  // FALSE lets any other map-event handlers still run.
  return FALSE;
}

// Where the keyboard goes in the dialog: a test types into a chooser's place field only once
// it has the focus.
void on_focus(GtkWindow* dialog, GtkWidget* focus, gpointer) {
  const char* title = gtk_window_get_title(dialog);
  // The focus is named by its GObject type, such as an entry's, or "" when no widget has focus.
  write_line(json::Value(json::Object{{"focus", json::Value(focus != nullptr ? G_OBJECT_TYPE_NAME(focus) : "")},
                                      {"in", json::Value(title != nullptr ? title : "")}}));
}

}  // namespace

void set_dialog_log(std::string path) { log_path() = std::move(path); }

bool dialog_log_enabled() { return !log_path().empty(); }

void log_dialog_when_shown(GtkWidget* dialog) {
  // Decided when the dialog is created: a log path set afterwards does not affect dialogs that
  // already exist.
  if (!dialog_log_enabled()) return;
  g_signal_connect(dialog, "map-event", G_CALLBACK(on_mapped), nullptr);
  // Connected after the default handler, so the line is written once GTK has applied the new
  // focus.
  g_signal_connect_after(dialog, "set-focus", G_CALLBACK(on_focus), nullptr);
}

void log_chooser_answer(GtkWidget* chooser, bool chosen) {
  if (!dialog_log_enabled()) return;
  const char* title = gtk_window_get_title(GTK_WINDOW(chooser));
  write_line(json::Value(json::Object{{"answered", json::Value(chosen ? "chosen" : "cancelled")},
                                      {"chooser", json::Value(title != nullptr ? title : "")}}));
}

void log_menu_labels(const std::vector<std::string>& labels) {
  json::Array texts;
  for (const auto& label : labels) texts.emplace_back(label);
  // One line holds every menu label, in the order given.
  write_line(json::Value(json::Object{{"menu", json::Value(std::move(texts))}}));
}

}  // namespace quillory
