// The shell exactly as the app runs it, with the page's console echoed on
// standard output. Built with the probe pages (quentora-probe) and with the
// real page (quentora-page-probe) for tests/native/run.sh, and with the bench
// build of the page (quentora-console) for tools/benchmark.
#include "run.h"

int main() {
  quentora::detail::RunSteps steps;
  steps.shellOptions.consoleToStdout = true;
  quentora::detail::runWith(std::move(steps));
  return 0;
}
