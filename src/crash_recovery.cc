/*
 * Counts page-process crashes in a sliding time window. Each burst moves the answer one step on,
 * from reloading the page to showing the message page to staying blank.
 */
#include "crash_recovery.h"

namespace quentora {

CrashWindow::CrashWindow(std::size_t limit, CrashClock::duration span)
    : limit_(limit), span_(span) {}

bool CrashWindow::recordReachesLimit(CrashClock::time_point now) {
  // Clamping an earlier time to the last one keeps the deque in order, so pruning from its front
  // is enough.
  if (!recent_.empty() && now < recent_.back()) now = recent_.back();
  recent_.push_back(now);
  while (!recent_.empty() && now - recent_.front() >= span_) recent_.pop_front();
  return recent_.size() >= limit_;
}

AfterCrash CrashRecovery::onCrash(CrashClock::time_point now) {
  if (lastAnswer_ == AfterCrash::kStayBlank) return lastAnswer_;
  if (window_.recordReachesLimit(now)) {
    // The message page starts with a clean slate: only its own crashes count.
    window_.clear();
    lastAnswer_ =
        lastAnswer_ == AfterCrash::kReloadPage ? AfterCrash::kShowMessage : AfterCrash::kStayBlank;
  }
  return lastAnswer_;
}

}  // namespace quentora
