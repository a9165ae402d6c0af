#pragma once

// For tests driving the real window: each of the program's own dialogs (its file choosers
// too), once it is on the screen, where its focus goes, each chooser's answer as it goes, and
// each labelling of the tray's menu, is written as one JSON line to a file named at start (the
// dialog's title, texts and buttons with their place on the screen), so that a test can read
// what a person sees and click where a person would. Off unless set.

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace quillory {

void set_dialog_log(std::string path);
bool dialog_log_enabled();
// Writes `dialog`'s line when it is mapped, and a line naming the kind of widget that takes
// its keyboard's focus each time the focus moves.
void log_dialog_when_shown(GtkWidget* dialog);
// Writes how one of the program's choosers answered ("chosen" or "cancelled") as it goes.
void log_chooser_answer(GtkWidget* chooser, bool chosen);
void log_menu_labels(const std::vector<std::string>& labels);

}  // namespace quillory
