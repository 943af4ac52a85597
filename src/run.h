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
inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;

// Returns once the window has closed normally; every failure ends the process
// with status 101.
void run();

namespace detail {

using ThreadCreator =
    std::function<int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>;
using ContextBuilder = std::function<AppContext(AssetTable)>;
using ShellRunner = std::function<Status(ShellBuilder, AppContext)>;

// The steps of `run`, each replaceable so the failure paths can be exercised.
struct RunSteps {
  ShellBuilder builder = ShellBuilder::withDefaults();
  AssetTable assets = embeddedAssetTable();
  ThreadCreator createThread = pthread_create;
  ContextBuilder buildContext = buildAppContext;
  ShellRunner runShell = [](ShellBuilder shell, AppContext context) {
    return std::move(shell).run(std::move(context));
  };
};

void runWith(RunSteps steps);

}  // namespace detail
}  // namespace quentora
