// The process's one operation: build the application context on its own
// thread, hand it to the shell and run until the window closes.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

#include "app_context.h"
#include "asset_table.h"
#include "result.h"
#include "shell/shell.h"

namespace quentora {

inline constexpr char kContextThreadName[] = "gen-ctx-builder";
// A thread of its own gives the context a known 8 MiB stack, whatever `ulimit -s` says.
inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;

// Returns once the window has closed normally; every failure ends the process
// with status 101.
void run();

namespace detail {

using ThreadCreator =
    std::function<int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>;
using ContextBuilder = std::function<Result<AppContext>(AssetTable)>;
using ShellRunner = std::function<Status(AppContext, const ShellOptions&)>;

// The steps of `run`, each replaceable so the failure paths can be exercised.
struct RunSteps {
  ShellOptions shellOptions;
  AssetTable assets = embeddedAssetTable();
  ThreadCreator createThread = pthread_create;
  ContextBuilder buildContext = buildAppContext;
  ShellRunner runShell = quentora::runShell;
};

void runWith(RunSteps steps);

}  // namespace detail
}  // namespace quentora
