#include "shell/shell.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <optional>
#include <string>

#include "shell/fatal_log.h"
#include "shell/folder_probe.h"
#include "shell/gobject_ptr.h"
#include "shell/machine_probe.h"
#include "shell/main_window.h"
#include "shell/web_engine.h"

namespace quentora {

namespace {

// What the application's signals work on; lives for the whole run.
struct RunningApp {
  AppContext context;
  ShellOptions options;
  const StartPlaces& places;
  bool gpuDraws = false;
  std::optional<WebEngine> engine;
  std::optional<MainWindow> window;
  // Why the app had to end, when it could show nothing at all.
  std::optional<std::string> failure;

  // The first activation opens the window; later ones (a second launch hands
  // its activation over to us) bring it forward.
  void activate(GtkApplication* application) {
    if (window) {
      window->present();
      return;
    }
    const SandboxChoice sandbox = chooseSandbox(probeSandbox(places.sandboxFilesFault()));
    if (!sandbox.enabled) std::fprintf(stderr, "%s\n", sandbox.notice.c_str());
    engine.emplace(places.website(), context.assets, sandbox.enabled);
    window.emplace(application, engine->context(), context.mainWindow, context.windowIcon,
                   MainWindowOptions{
                       .consoleToStdout = options.consoleToStdout,
                       .startScript = startScript(),
                       .onGiveUp =
                           [this, application](const std::string& reason) {
                             failure = reason;
                             g_application_quit(G_APPLICATION(application));
                           },
                   });
    window->open();
  }

  // What the page is told before its own scripts run.
  std::string startScript() const {
    return rendererHintScript(gpuDraws).value_or("") +
           storageHintScript(!places.website().ephemeral).value_or("");
  }
};

}  // namespace

Status runShell(AppContext context, const ShellOptions& options) {
  // No GLib error ends the process with a trap: it ends with the failure status.
  exitOnGlibErrors();
  // Before GTK starts any thread, and before GLib is asked for any folder.
  const StartPlaces places{std::string(context.programName)};
  const bool gpu = gpuDraws(probeRenderer());
  applyRendererEnvironment(gpu);

  // The window's WM_CLASS becomes ("quentora", "quentora"), matching the
  // desktop entry's StartupWMClass. On Wayland the application id names the
  // window, and it is the desktop entry's own name.
  const std::string program(context.programName);
  g_set_prgname(program.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the display"};
  // After initialisation, which would otherwise capitalise the class.
  gdk_set_program_class(program.c_str());

  const std::string identifier(context.identifier);
  GObjectPtr<GtkApplication> application(
      gtk_application_new(identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  RunningApp app{.context = std::move(context),
                 .options = options,
                 .places = places,
                 .gpuDraws = gpu,
                 .engine = {},
                 .window = {},
                 .failure = {}};
  g_signal_connect(application.get(), "activate",
                   G_CALLBACK(+[](GtkApplication* self, gpointer data) {
                     static_cast<RunningApp*>(data)->activate(self);
                   }),
                   &app);
  // Arguments are not ours to read: none are passed on. A second instance
  // only asks the first to activate, then returns 0 here as well.
  const int status = g_application_run(G_APPLICATION(application.get()), 0, nullptr);
  app.window.reset();
  app.engine.reset();
  if (app.failure) return Error{*app.failure};
  if (status != 0) return Error{"the application ended with status " + std::to_string(status)};
  return Ok{};
}

}  // namespace quentora
