#include "linux/desktop/tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include <memory>

#include "linux/desktop/app_icon.h"
#include "linux/desktop/app_identity.h"
#include "linux/desktop/dialog_log.h"
#include "linux/desktop/window_texts.h"

namespace quillory {
namespace {

void on_show(GtkMenuItem*, gpointer window) {
  // Shows, un-minimises and focuses in one call.
  gtk_window_present(GTK_WINDOW(window));
}

void on_quit(GtkMenuItem*, gpointer quit) { (*static_cast<std::function<void()>*>(quit))(); }

void forget_quit(gpointer quit, GClosure*) { delete static_cast<std::function<void()>*>(quit); }

void label_items(GtkWidget* show, GtkWidget* quit, UiLanguage language) {
  const char* show_label = window_text(WindowText::TrayShow, language);
  const char* quit_label = window_text(WindowText::TrayQuit, language);
  gtk_menu_item_set_label(GTK_MENU_ITEM(show), show_label);
  gtk_menu_item_set_label(GTK_MENU_ITEM(quit), quit_label);
  log_menu_labels({show_label, quit_label});
}

}  // namespace

Result<void, std::string> setup_tray(GtkWindow* main_window, TrayHooks hooks,
                                     const std::filesystem::path& icon_folder) {
  GtkWidget* menu = gtk_menu_new();
  GtkWidget* show = gtk_menu_item_new_with_label("");
  GtkWidget* quit = gtk_menu_item_new_with_label("");
  if (menu == nullptr || show == nullptr || quit == nullptr) return std::string("无法创建托盘菜单");
  auto labelled = std::make_shared<UiLanguage>(hooks.page != nullptr ? hooks.page->current().language
                                                                      : UiLanguage::Chinese);
  label_items(show, quit, *labelled);
  // The window lives until the process ends: closing it ends the program. The menu, and with
  // it the quit, live as long once the indicator holds it.
  g_signal_connect(show, "activate", G_CALLBACK(on_show), main_window);
  g_signal_connect_data(quit, "activate", G_CALLBACK(on_quit), new std::function<void()>(std::move(hooks.quit)),
                        forget_quit, GConnectFlags{});
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), show);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), quit);
  gtk_widget_show_all(menu);

  AppIndicator* indicator = app_indicator_new(std::string(kAppIdentifier).c_str(), kTrayIconName,
                                              APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (indicator == nullptr) {
    g_object_ref_sink(menu);
    g_object_unref(menu);
    return std::string("无法创建托盘图标");
  }
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  // The indicator stays registered for the rest of the process; nothing keeps a pointer.
  // Only now do the items live as long as the program, so only now may the page's language
  // reach them: a menu that no indicator took is gone already.
  if (hooks.page != nullptr) {
    hooks.page->on_change([show, quit, labelled](const PageState& state) {
      if (state.language == *labelled) return;
      *labelled = state.language;
      label_items(show, quit, state.language);
    });
  }

  auto icon = write_tray_icon(icon_folder);
  if (!icon.ok()) return std::move(icon).error();
  // Our own icon theme first holds the folder: the indicator's fallback icon (used when no
  // tray host answers) walks past the end of the theme's search path whenever the folder
  // is not already on it.
  gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), icon->c_str());
  app_indicator_set_icon_theme_path(indicator, icon->c_str());
  app_indicator_set_icon_full(indicator, kTrayIconName, std::string(kProductName).c_str());
  return {};
}

}  // namespace quillory
