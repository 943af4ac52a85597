// Our desktop web-view shell: a builder with defaults, run with an AppContext.
#pragma once

#include "app_context.h"
#include "result.h"

namespace quentora {

struct ShellOptions {
  // Echo the page's console messages on standard output (test probes only).
  bool consoleToStdout = false;
};

class ShellBuilder {
 public:
  static ShellBuilder withDefaults() { return ShellBuilder(); }

  ShellBuilder& writeConsoleToStdout(bool on) {
    options_.consoleToStdout = on;
    return *this;
  }
  const ShellOptions& options() const { return options_; }

  // Opens the configured window, serves the assets and runs the event loop on
  // the calling thread until the window closes. While one instance runs (on
  // the same session bus), another only brings its window forward and returns.
  Status run(AppContext context) &&;

 private:
  ShellBuilder() = default;
  ShellOptions options_;
};

}  // namespace quentora
