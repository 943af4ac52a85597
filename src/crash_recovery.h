// What the window does when its page's process dies: a few deaths are
// answered by loading the page again, a burst of them by a plain message.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace quentora {

using CrashClock = std::chrono::steady_clock;

// Three deaths within one minute mean the page cannot run here.
inline constexpr std::size_t kCrashesBeforeGivingUp = 3;
inline constexpr std::chrono::seconds kCrashWindow{60};

// Remembers the recent crashes and tells when too many fell within the window.
class CrashWindow {
 public:
  CrashWindow(std::size_t limit, CrashClock::duration span);

  // Records a crash at `now` and tells whether it makes `limit` crashes that
  // happened less than `span` before `now`; a time earlier than the last one
  // recorded counts as that last time.
  bool recordReachesLimit(CrashClock::time_point now);

  // Forgets every recorded crash.
  void clear() { recent_.clear(); }

 private:
  std::size_t limit_;
  CrashClock::duration span_;
  std::deque<CrashClock::time_point> recent_;
};

enum class AfterCrash {
  kReloadPage,   // load the page again in the same view
  kShowMessage,  // load the message page instead
  kStayBlank,    // even the message page keeps dying: do nothing more
};

// The answer to each death of the page's process; the app itself never ends
// because of one.
class CrashRecovery {
 public:
  // The answer to a crash at `now`: the page is reloaded until a burst of
  // crashes, then the message page is shown (and shown again after its own
  // crashes) until it, too, dies in a burst.
  AfterCrash onCrash(CrashClock::time_point now);

 private:
  CrashWindow window_{kCrashesBeforeGivingUp, kCrashWindow};
  AfterCrash lastAnswer_ = AfterCrash::kReloadPage;
};

}  // namespace quentora
