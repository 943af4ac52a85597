// Makes sure the window never stays blank because a page never arrives: a page
// process that cannot start, or hangs before the page is there, is ended and the
// message page shown instead; when even that never arrives, the app gives up.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <string>

#include "shell/gobject_ptr.h"

namespace quentora {

// How long a page may take from being asked for until it has loaded: generous,
// since a page process on a busy machine starts in a few seconds.
inline constexpr std::chrono::seconds kPageArrivalLimit{30};
// The message page is plain HTML from the app itself.
inline constexpr std::chrono::seconds kMessageArrivalLimit{10};

class LoadWatch {
 public:
  // Watches the loads of `view` (holding a reference to it). `giveUp` is called
  // with the reason when not even `messageAddress` arrives in time.
  LoadWatch(WebKitWebView* view, std::string messageAddress,
            std::function<void(const std::string&)> giveUp);

  LoadWatch(const LoadWatch&) = delete;
  LoadWatch& operator=(const LoadWatch&) = delete;
  LoadWatch(LoadWatch&&) = delete;
  LoadWatch& operator=(LoadWatch&&) = delete;
  ~LoadWatch();

  // Loads `address` in the view and starts the clock on it.
  void load(const std::string& address);

 private:
  void arrived();
  void stalled();
  void stopClock();

  GObjectPtr<WebKitWebView> view_;
  std::string messageAddress_;
  std::function<void(const std::string&)> giveUp_;
  gulong handler_ = 0;
  guint timer_ = 0;
  bool loadingMessage_ = false;
};

}  // namespace quentora
