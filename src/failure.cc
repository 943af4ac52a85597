/*
 * Writes the message and the caller's file:line:column to standard error as one string, flushes
 * it, then exits with status 101. std::exit still runs atexit handlers and static destructors.
 */
#include "failure.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quentora {

void failWithReport(std::string_view message, std::source_location where) {
  const std::string report = "quentora: fatal error at " + std::string(where.file_name()) + ":" +
                             std::to_string(where.line()) + ":" + std::to_string(where.column()) +
                             ":\n" + std::string(message) + "\n";
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
  std::exit(kFailureExitStatus);
}

}  // namespace quentora
