// Our desktop web-view shell: runs the app's one window with an AppContext.
#pragma once

#include "app_context.h"
#include "result.h"

namespace quentora {

struct ShellOptions {
  // Echo the page's console messages on standard output (the console shells only).
  bool consoleToStdout = false;
};

// Opens the configured window, serves the assets and runs the event loop on
// the calling thread until the window closes. While one instance runs (on the
// same session bus), another only brings its window forward and returns.
Status runShell(AppContext context, const ShellOptions& options = {});

}  // namespace quentora
