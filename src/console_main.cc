// The shell exactly as the app runs it, echoing the page's console on standard
// output for tests/native/run.sh: quentora-probe serves the probe pages of this
// folder, quentora-page-probe the real page.
#include "run.h"

int main() {
  quentora::detail::RunSteps steps;
  steps.builder.writeConsoleToStdout(true);
  quentora::detail::runWith(std::move(steps));
  return 0;
}
