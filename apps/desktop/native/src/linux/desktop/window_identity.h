#pragma once

// One name for the program everywhere the desktop groups windows: the GApplication id, the
// tray's id, the X11 window class (WM_CLASS, both parts) and the installed desktop entry
// "com.quillory.desktop.desktop" whose StartupWMClass names it. Without this the class would
// be the executable's name and the desktop could not tie the window to its entry.

namespace quillory {

// Sets the program name and class; call before GTK opens the display.
void set_window_identity();

}  // namespace quillory
