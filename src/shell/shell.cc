#include "shell/shell.h"

#include <gtk/gtk.h>

#include <string>

#include "shell/main_window.h"
#include "shell/web_engine.h"

namespace quentora {

Status ShellBuilder::run(AppContext context) && {
  // The window's WM_CLASS becomes ("quentora", "quentora"), matching the
  // desktop entry's StartupWMClass; the app identifier is not used as the
  // window-system application id.
  const std::string program = context.package.programName;
  g_set_prgname(program.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the display"};
  // After initialisation, which would otherwise capitalise the class.
  gdk_set_program_class(program.c_str());

  WebEngine engine(program, context.assets);
  MainWindow window(engine.context(), context.mainWindow, context.windowIcon,
                    MainWindowOptions{.consoleToStdout = options_.consoleToStdout});
  window.open(context.mainWindow);
  gtk_main();
  return Ok{};
}

}  // namespace quentora
