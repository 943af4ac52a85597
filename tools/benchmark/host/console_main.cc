// The shell exactly as the app runs it, with the page's console messages echoed
// (WebKit writes them to standard error) for the side-by-side benchmark.
#include "run.h"

int main() {
  quentora::detail::RunSteps steps;
  steps.builder.writeConsoleToStdout(true);
  quentora::detail::runWith(std::move(steps));
  return 0;
}
