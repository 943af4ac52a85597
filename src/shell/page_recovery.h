// Brings the window's page back when the web view's page process dies
// (killed, out of memory, a driver fault), so the window never stays blank.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "crash_recovery.h"
#include "shell/gobject_ptr.h"

namespace quentora {

class PageRecovery {
 public:
  // Watches `view` (holding a reference to it) and answers each death of its
  // page process by loading `pageAddress` again, or `messageAddress` after a
  // burst of deaths, through `load`; deaths the host asked for are ignored.
  PageRecovery(WebKitWebView* view, std::string pageAddress, std::string messageAddress,
               std::function<void(const std::string&)> load);

  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;
  PageRecovery(PageRecovery&&) = delete;
  PageRecovery& operator=(PageRecovery&&) = delete;
  ~PageRecovery();

 private:
  void recover(WebKitWebProcessTerminationReason reason);

  GObjectPtr<WebKitWebView> view_;
  gulong handler_ = 0;
  std::string pageAddress_;
  std::string messageAddress_;
  std::function<void(const std::string&)> load_;
  CrashRecovery recovery_;
};

}  // namespace quentora
