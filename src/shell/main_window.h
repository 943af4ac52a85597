// The app's one window: a GTK toplevel holding the web view that shows the
// page from the asset scheme.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "config.h"
#include "shell/gobject_ptr.h"
#include "shell/load_watch.h"
#include "shell/page_recovery.h"
#include "window_icon.h"

namespace quentora {

struct MainWindowOptions {
  bool consoleToStdout = false;
  // Script run in every page before the page's own scripts; empty for none.
  std::string startScript;
  // Called with the reason when no page, not even the message page, can be shown.
  std::function<void(const std::string&)> onGiveUp;
};

class MainWindow {
 public:
  // The window `window` describes, belonging to `application`, which ends when
  // the window closes.
  MainWindow(GtkApplication* application, WebKitWebContext* context,
             const config::WindowConfig& window,
             std::span<const std::uint8_t, kWindowIconBytes> iconPixels,
             const MainWindowOptions& options);

  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  MainWindow(MainWindow&&) = delete;
  MainWindow& operator=(MainWindow&&) = delete;
  ~MainWindow();

  // Shows the window (when its configuration says so) and loads its page.
  void open();

  // Brings the open window to the front (a second launch asks for this).
  void present();

 private:
  const config::WindowConfig config_;
  GObjectPtr<GtkWidget> window_;   // our own reference; GTK owns the toplevel
  WebKitWebView* view_ = nullptr;  // owned by the window
  std::optional<LoadWatch> loads_;
  std::optional<PageRecovery> recovery_;
};

}  // namespace quentora
