// The shell exactly as the app runs it, serving the probe pages of this folder
// and echoing the page's console on standard output for tests/native/run.sh.
#include "run.h"

int main() {
  quentora::detail::RunSteps steps;
  steps.builder.writeConsoleToStdout(true);
  quentora::detail::runWith(std::move(steps));
  return 0;
}
