/*
 * Builds the app's window and its web view and wires them together. The constructor configures the
 * toplevel, sets the icon and an optional start script, and connects handlers that send each
 * navigation through allowsNavigation, refuse new views and suppress the context menu. It then
 * makes a LoadWatch and a PageRecovery over the same view, with recovery loading through the watch
 * so every reload is timed. open starts the first load, and the destructor takes the helpers down
 * before destroying the window.
 */
#include "main_window.h"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <string>
#include <string_view>

#include "shell/navigation_policy.h"

namespace quentora {

namespace {

GObjectPtr<GdkPixbuf> iconPixbuf(std::span<const std::uint8_t, kWindowIconBytes> pixels) {
  // g_bytes_new_static does not copy, so the pixels must outlive the pixbuf; each row is
  // kWindowIconSize × 4 bytes, RGB plus alpha at 8 bits each.
  const GBytesPtr bytes(g_bytes_new_static(pixels.data(), pixels.size()));
  return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                         kWindowIconSize, kWindowIconSize,
                                                         kWindowIconSize * 4));
}

NavigationKind navigationKind(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return NavigationKind::kLinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      return NavigationKind::kFormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return NavigationKind::kBackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return NavigationKind::kReload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return NavigationKind::kFormResubmitted;
    case WEBKIT_NAVIGATION_TYPE_OTHER:
      return NavigationKind::kOther;
  }
  // Reached only for a value outside the enum, which is treated as kOther.
  return NavigationKind::kOther;
}

// Keeps the view on the app's own origin: links elsewhere, dropped files, new
// windows, reloads and history steps are all refused.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer) {
  // FALSE leaves responses to WebKit's default handling; every other decision is settled here and
  // returns TRUE.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const NavigationKind kind = navigationKind(webkit_navigation_action_get_navigation_type(action));
  // A request without an address is ignored; every other one goes to allowsNavigation along with
  // its kind.
  if (uri != nullptr && allowsNavigation(kind, uri)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

GtkWidget* refuseNewView(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  // Returning no widget refuses the new view, so a page cannot open a second one.
  return nullptr;
}

// The web view's own menu (Back, Reload, Inspect...) has no place in the app.
gboolean refuseContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                           gpointer) {
  return TRUE;
}

std::string appAddress(std::string_view content) {
  // Example: content 'index.html' gives the app origin followed by '/index.html'.
  return std::string(config::kAppOrigin) + "/" + std::string(content);
}

// A Wayland desktop finds the window's entry by the window's app id, which GTK 3 takes
// from the program name; it becomes the application id, the desktop entry's own name.
void nameWaylandWindow(GtkWidget* widget, gpointer) {
#ifdef GDK_WINDOWING_WAYLAND
  // Runs after map, when the GdkWindow exists; on any other backend the type check returns early.
  GdkWindow* window = gtk_widget_get_window(widget);
  GtkApplication* application = gtk_window_get_application(GTK_WINDOW(widget));
  if (!GDK_IS_WAYLAND_WINDOW(window) || application == nullptr) return;
  gdk_wayland_window_set_application_id(
      window, g_application_get_application_id(G_APPLICATION(application)));
#else
  (void)widget;
#endif
}

// The window is going away: end the page's process now (a busy page would
// otherwise outlive us for seconds). The application ends with its last window.
void endPageProcess(GtkWidget*, gpointer view) {
  webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(view));
}

// Runs `source` at the start of every page of the view, before the page's own scripts.
void addStartScript(WebKitWebView* view, const std::string& source) {
  // Injected into the top frame only, at document start; the handle drops this function's
  // reference once the script is added.
  const GHandle<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view),
                                         script.get());
}

}  // namespace

MainWindow::MainWindow(GtkApplication* application, WebKitWebContext* context,
                       const config::WindowConfig& window,
                       std::span<const std::uint8_t, kWindowIconBytes> iconPixels,
                       const MainWindowOptions& options)
    : config_(window) {
  window_.reset(GTK_WIDGET(g_object_ref(gtk_window_new(GTK_WINDOW_TOPLEVEL))));
  GtkWindow* gtkWindow = GTK_WINDOW(window_.get());
  gtk_window_set_application(gtkWindow, application);
  g_signal_connect_after(gtkWindow, "map", G_CALLBACK(nameWaylandWindow), nullptr);
  const std::string title(window.title);
  gtk_window_set_title(gtkWindow, title.c_str());
  gtk_window_set_default_size(gtkWindow, window.width, window.height);
  GdkGeometry limits{};
  limits.min_width = window.minWidth;
  limits.min_height = window.minHeight;
  gtk_window_set_geometry_hints(gtkWindow, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(gtkWindow, window.resizable);
  gtk_window_set_decorated(gtkWindow, window.decorated);
  gtk_window_set_skip_taskbar_hint(gtkWindow, window.skipTaskbar);
  gtk_window_set_keep_above(gtkWindow, window.alwaysOnTop);

  const GObjectPtr<GdkPixbuf> icon = iconPixbuf(iconPixels);
  // Also set as the default, so any window the toolkit creates later gets the same icon.
  gtk_window_set_default_icon(icon.get());
  gtk_window_set_icon(gtkWindow, icon.get());

  // The window takes ownership of the view at gtk_container_add below; view_ only borrows it.
  view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, options.consoleToStdout);
  // Added before any load, so the first page already runs it.
  if (!options.startScript.empty()) addStartScript(view_, options.startScript);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
  g_signal_connect(view_, "create", G_CALLBACK(refuseNewView), nullptr);
  g_signal_connect(view_, "context-menu", G_CALLBACK(refuseContextMenu), nullptr);
  gtk_container_add(GTK_CONTAINER(gtkWindow), GTK_WIDGET(view_));
  // The watch is made before recovery, whose callback loads through it; the stall message page
  // gets the watch's own shorter limit.
  loads_.emplace(view_, appAddress(config::kStallMessageContent), options.onGiveUp);
  recovery_.emplace(view_, appAddress(window.content), appAddress(config::kCrashMessageContent),
                    [this](const std::string& address) { loads_->load(address); });
}

MainWindow::~MainWindow() {
  // Recovery goes first because its callback reaches into loads_; both drop their handlers and
  // timers before the window is destroyed.
  recovery_.reset();
  loads_.reset();
  // Harmless when the user already closed it; our reference keeps it valid.
  gtk_widget_destroy(window_.get());
}

void MainWindow::open() {
  g_signal_connect(window_.get(), "destroy", G_CALLBACK(endPageProcess), view_);
  // The stall clock starts with the first load, whether or not the window is shown.
  loads_->load(appAddress(config_.content));
  if (config_.visible) {
    gtk_widget_show_all(window_.get());
    // Focus is asked for only when the window is both visible and configured as focused.
    if (config_.focused) gtk_window_present(GTK_WINDOW(window_.get()));
  }
}

void MainWindow::present() {
  gtk_window_present(GTK_WINDOW(window_.get()));
}

}  // namespace quentora
