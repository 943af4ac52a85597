/*
 * Exercises run's steps by swapping them out. Thread creation and context building are made to
 * fail, and the shell is replaced so no window opens. One builder also records the thread it runs
 * on. Death tests check exit status 101 and the exact standard-error text.
 */
#include "run.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>
#include <string>

namespace quentora {
namespace {

using detail::RunSteps;

Status succeedingShell(AppContext, const ShellOptions&) {
  return Ok{};
}

// The default steps, except the shell succeeds at once, so the tests never open a window.
RunSteps stepsWithoutWindow() {
  RunSteps steps;
  steps.runShell = succeedingShell;
  return steps;
}

TEST(RunDeathTest, ThreadCreationFailureReportsTheOsError) {
  RunSteps steps = stepsWithoutWindow();
  steps.createThread = [](pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
    // The system message for EAGAIN is the text the expected output matches.
    return EAGAIN;
  };
  EXPECT_EXIT(detail::runWith(std::move(steps)), testing::ExitedWithCode(101),
              "fatal error at src/run\\.cc:[0-9]+:[0-9]+:\n"
              "unable to create thread with 8MiB stack: Resource temporarily unavailable");
}

TEST(RunDeathTest, ContextFailureWritesOneLineAndNothingElse) {
  RunSteps steps = stepsWithoutWindow();
  steps.buildContext = [](AssetTable) -> Result<AppContext> { return Error{"broken"}; };
  EXPECT_EXIT(detail::runWith(std::move(steps)), testing::ExitedWithCode(101),
              "^the generated application context failed during creation: broken\n$");
}

TEST(RunDeathTest, ShellErrorIsReportedWithItsText) {
  RunSteps steps;
  steps.runShell = [](AppContext, const ShellOptions&) -> Status { return Error{"no display"}; };
  EXPECT_EXIT(detail::runWith(std::move(steps)), testing::ExitedWithCode(101),
              "fatal error at src/run\\.cc:[0-9]+:[0-9]+:\n"
              "error while running QUENTORA: no display\n$");
}

TEST(RunTest, NormalEndReturnsSilently) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  detail::runWith(stepsWithoutWindow());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Written by the builder on its own thread and read by the test after runWith returns. The join
// inside runWith orders the write before the read.
struct ThreadFacts {
  std::size_t stackSize = 0;
  std::string name;
  bool onOtherThread = false;
};
ThreadFacts facts;
pthread_t mainThread;

TEST(RunTest, ContextIsBuiltOnANamedThreadWithAn8MiBStack) {
  mainThread = pthread_self();
  RunSteps steps = stepsWithoutWindow();
  steps.buildContext = [](AssetTable assets) {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &facts.stackSize);
    pthread_attr_destroy(&attributes);
    // Thread names hold at most 15 bytes plus NUL, so 16 bytes fit "gen-ctx-builder" (15
    // characters) in full.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    facts.name = name;
    facts.onOtherThread = !pthread_equal(pthread_self(), mainThread);
    return buildAppContext(assets);
  };
  detail::runWith(std::move(steps));
  EXPECT_EQ(facts.stackSize, 8u * 1024 * 1024);
  EXPECT_EQ(facts.name, "gen-ctx-builder");
  EXPECT_TRUE(facts.onOtherThread);
}

TEST(RunTest, TheShellGetsTheBuiltContext) {
  RunSteps steps;
  // Static, so the captureless lambda can write to it and the test can read it afterwards.
  static std::string seenTitle;
  steps.runShell = [](AppContext context, const ShellOptions&) -> Status {
    seenTitle = std::string(context.mainWindow.title);
    return Ok{};
  };
  detail::runWith(std::move(steps));
  EXPECT_EQ(seenTitle, "QUENTORA \xE2\x80\x94 AI Bubble Management Simulator");
}

}  // namespace
}  // namespace quentora
