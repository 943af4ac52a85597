/*
 * Drives the crash window and the recovery through timelines of crash times and checks each
 * answer; it also covers odd limits, an empty span and clearing. Answers are compared as names, so
 * a failure prints readably.
 */
#include "crash_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quentora {
namespace {

using std::chrono::milliseconds;

// A crash time given in milliseconds after an arbitrary start.
CrashClock::time_point at(long long ms) {
  // Each time is the same fixed base plus `ms`, so only the differences between crashes matter.
  return CrashClock::time_point{} + std::chrono::hours(1) + milliseconds(ms);
}

std::string name(AfterCrash answer) {
  switch (answer) {
    case AfterCrash::kReloadPage:
      return "reload";
    case AfterCrash::kShowMessage:
      return "message";
    case AfterCrash::kStayBlank:
      return "blank";
  }
  // Reached only for a value outside the enum.
  return "?";
}

struct Timeline {
  std::string label;
  std::vector<long long> crashesMs;
  std::vector<AfterCrash> answers;
};

class CrashRecoveryTimeline : public testing::TestWithParam<Timeline> {};

TEST_P(CrashRecoveryTimeline, AnswersEachCrash) {
  CrashRecovery recovery;
  const Timeline& timeline = GetParam();
  ASSERT_EQ(timeline.crashesMs.size(), timeline.answers.size());
  for (std::size_t i = 0; i < timeline.crashesMs.size(); ++i) {
    // All crashes go through one CrashRecovery, so earlier answers shape later ones.
    EXPECT_EQ(name(recovery.onCrash(at(timeline.crashesMs[i]))), name(timeline.answers[i]))
        << "crash " << i + 1 << " at " << timeline.crashesMs[i] << " ms";
  }
}

constexpr AfterCrash kReload = AfterCrash::kReloadPage;
constexpr AfterCrash kMessage = AfterCrash::kShowMessage;
constexpr AfterCrash kBlank = AfterCrash::kStayBlank;

// A crash drops out once it is a full 60 s old: at 0, 30000 and 60000 the first is pruned, leaving
// two and a reload, while at 59999 three remain and the message is shown. In
// MessagePageCrashesInABurst the window is cleared after 2 ms, the crashes at 10, 20 and 30 ms
// make a new burst, and blank then holds for every later crash. In ClockSteppingBackThenOn, 0
// counts as 100000, so 159999 makes three; 160001 follows a clear and counts alone.
INSTANTIATE_TEST_SUITE_P(
    Timelines, CrashRecoveryTimeline,
    testing::Values(
        Timeline{"OneCrash", {0}, {kReload}},
        Timeline{"TwoQuickCrashes", {0, 100}, {kReload, kReload}},
        Timeline{"ThreeQuickCrashes", {0, 100, 200}, {kReload, kReload, kMessage}},
        Timeline{"ThreeAtOnce", {0, 0, 0}, {kReload, kReload, kMessage}},
        Timeline{"ThirdJustInsideTheMinute", {0, 30'000, 59'999}, {kReload, kReload, kMessage}},
        Timeline{
            "ThirdExactlyAMinuteAfterTheFirst", {0, 30'000, 60'000}, {kReload, kReload, kReload}},
        Timeline{"SpreadOut",
                 {0, 40'000, 80'000, 120'000, 160'000},
                 {kReload, kReload, kReload, kReload, kReload}},
        // the window slides: 40 s, 80 s and 90 s are three within a minute
        Timeline{
            "SlidingWindow", {0, 40'000, 80'000, 90'000}, {kReload, kReload, kReload, kMessage}},
        Timeline{"PairsFarApart",
                 {0, 1'000, 100'000, 101'000, 200'000, 201'000},
                 {kReload, kReload, kReload, kReload, kReload, kReload}},
        // after giving up the message page's own crashes count from zero
        Timeline{
            "MessagePageCrashesOnce", {0, 1, 2, 3'000}, {kReload, kReload, kMessage, kMessage}},
        Timeline{"MessagePageCrashesInABurst",
                 {0, 1, 2, 10, 20, 30, 40},
                 {kReload, kReload, kMessage, kMessage, kMessage, kBlank, kBlank}},
        Timeline{"MessagePageCrashesSlowly",
                 {0, 1, 2, 70'000, 140'000, 210'000},
                 {kReload, kReload, kMessage, kMessage, kMessage, kMessage}},
        // a clock that steps back is taken as standing still
        Timeline{"ClockSteppingBack", {50'000, 10'000, 20'000}, {kReload, kReload, kMessage}},
        Timeline{"ClockSteppingBackThenOn",
                 {100'000, 0, 159'999, 160'001},
                 {kReload, kReload, kMessage, kMessage}}),
    [](const testing::TestParamInfo<Timeline>& param) { return param.param.label; });

struct WindowCase {
  std::string label;
  std::size_t limit;
  long long spanMs;
  std::vector<long long> crashesMs;
  std::vector<bool> reached;
};

class CrashWindowCases : public testing::TestWithParam<WindowCase> {};

TEST_P(CrashWindowCases, TellsWhenTheLimitIsReached) {
  const WindowCase& c = GetParam();
  // Each case uses its own limit and span instead of the recovery's three per minute.
  CrashWindow window(c.limit, milliseconds(c.spanMs));
  ASSERT_EQ(c.crashesMs.size(), c.reached.size());
  for (std::size_t i = 0; i < c.crashesMs.size(); ++i) {
    EXPECT_EQ(window.recordReachesLimit(at(c.crashesMs[i])), c.reached[i]) << "crash " << i + 1;
  }
}

// In LimitTwo, the crash at 5000 prunes 0 and 999, and at 6000 the one at 5000 is exactly 1000 old
// and pruned too, so neither reaches two. With span 0 each entry is pruned on arrival, since 0 >=
// 0. With limit 0, any count reaches it.
INSTANTIATE_TEST_SUITE_P(
    Windows, CrashWindowCases,
    testing::Values(WindowCase{"LimitOne", 1, 1'000, {0, 5'000}, {true, true}},
                    WindowCase{
                        "LimitTwo", 2, 1'000, {0, 999, 5'000, 6'000}, {false, true, false, false}},
                    // nothing can fall within an empty span
                    WindowCase{"EmptySpan", 2, 0, {0, 0, 0}, {false, false, false}},
                    WindowCase{"LimitZeroIsAlwaysReached", 0, 1'000, {0, 10'000}, {true, true}}),
    [](const testing::TestParamInfo<WindowCase>& param) { return param.param.label; });

TEST(CrashWindow, ClearForgetsEarlierCrashes) {
  CrashWindow window(2, milliseconds(1'000));
  EXPECT_FALSE(window.recordReachesLimit(at(0)));
  window.clear();
  // After the clear, the crash at 0 is forgotten, so the one at 1 counts alone and the one at 2
  // makes two.
  EXPECT_FALSE(window.recordReachesLimit(at(1)));
  EXPECT_TRUE(window.recordReachesLimit(at(2)));
}

}  // namespace
}  // namespace quentora
