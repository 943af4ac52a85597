/*
 * Death tests: an error-level message, with or without a log domain, exits with status 101 and
 * exactly the handler's line, while a warning does not end the process.
 */
#include "shell/fatal_log.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace quentora {
namespace {

TEST(ExitOnGlibErrors, AnErrorEndsWithTheFailureStatusNotATrap) {
  EXPECT_EXIT(
      {
        exitOnGlibErrors();
        g_error("readPIDFromPeer: Unexpected short read from PID socket.");
      },
      testing::ExitedWithCode(101),
      "^quentora: fatal error in the web view: readPIDFromPeer: Unexpected short read from PID "
      "socket.\n$");
  EXPECT_EXIT(
      {
        exitOnGlibErrors();
        g_log("Gtk", G_LOG_LEVEL_ERROR, "no display");
      },
      testing::ExitedWithCode(101), "^quentora: fatal error in Gtk: no display\n$");
}

TEST(ExitOnGlibErrors, OtherMessagesPassThrough) {
  // Reaching exit(0) shows the warning did not end the process; the matcher only needs the text
  // somewhere in stderr.
  EXPECT_EXIT(
      {
        exitOnGlibErrors();
        g_warning("only a warning");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "only a warning");
}

}  // namespace
}  // namespace quentora
