/*
 * Sets a GLib default log handler that ends the process on error-level messages and passes every
 * other level to GLib's default handler.
 */
#include "shell/fatal_log.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>

#include "failure.h"

namespace quentora {

void exitOnGlibErrors() {
  g_log_set_default_handler(
      +[](const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
        if ((level & G_LOG_LEVEL_ERROR) == 0) {
          g_log_default_handler(domain, level, message, nullptr);
          return;
        }
        // A message without a log domain is named "the web view"; the flush comes first because
        // _Exit need not flush streams.
        std::fprintf(stderr, "quentora: fatal error in %s: %s\n",
                     domain != nullptr ? domain : "the web view", message);
        std::fflush(stderr);
        // Other threads of the toolkit still run: no exit handlers.
        std::_Exit(kFailureExitStatus);
      },
      nullptr);
}

}  // namespace quentora
