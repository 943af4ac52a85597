/*
 * Runs the app in order. It builds the context on a separate thread with a fixed stack size, joins
 * that thread, then hands the context to the shell. A context failure prints one line and leaves
 * through _Exit, while thread and shell failures go through the standard fatal report.
 */
#include "run.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "failure.h"

namespace quentora {

namespace {

// Shared between the two threads. The builder fills in context, and the main thread reads it only
// after the join.
struct ContextJob {
  detail::ContextBuilder build;
  std::optional<AssetTable> assets;
  std::optional<Result<AppContext>> context;
};

void* buildContextOnThread(void* argument) {
  auto* job = static_cast<ContextJob*>(argument);
  pthread_setname_np(pthread_self(), kContextThreadName);
  job->context.emplace(job->build(std::move(*job->assets)));
  return nullptr;
}

std::string osError(int code) {
  return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

}  // namespace

void run() {
  detail::runWith(detail::RunSteps{});
}

namespace detail {

void runWith(RunSteps steps) {
  ContextJob job{.build = std::move(steps.buildContext), .assets = steps.assets, .context = {}};

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int status = pthread_attr_setstacksize(&attributes, kContextThreadStackSize);
  pthread_t thread{};
  // The thread is created only if the stack size was accepted. Either failure leaves a nonzero
  // status, which feeds the OS error text in the report.
  if (status == 0) status = steps.createThread(&thread, &attributes, buildContextOnThread, &job);
  pthread_attr_destroy(&attributes);
  if (status != 0) failWithReport("unable to create thread with 8MiB stack: " + osError(status));

  pthread_join(thread, nullptr);
  Result<AppContext>& built = *job.context;
  if (!built) {
    std::fprintf(stderr, "the generated application context failed during creation: %s\n",
                 built.error().message.c_str());
    std::fflush(stderr);
    // _Exit skips atexit handlers and static destructors, and ends with status 101 without the
    // standard fatal-error header.
    std::_Exit(kFailureExitStatus);
  }

  const Status result = steps.runShell(std::move(built).value(), steps.shellOptions);
  if (!result) failWithReport("error while running QUENTORA: " + result.error().message);
}

}  // namespace detail
}  // namespace quentora
