/*
 * Loads the page again after the web view's page process ends. The constructor hooks the view's
 * web-process-terminated signal to recover(), which asks a CrashRecovery for the next step and
 * then loads the page, a message page or nothing through the caller's load function. A reference
 * to the view is held for the object's whole life, and the destructor removes the handler so no
 * signal reaches a destroyed object.
 */
#include "page_recovery.h"

#include <cstdio>
#include <utility>

namespace quentora {

namespace {

// Turns the termination reason into words for the stderr line, and any unlisted value reads
// "ended".
const char* describe(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "ran out of memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "was ended by the host";
  }
  return "ended";
}

}  // namespace

PageRecovery::PageRecovery(WebKitWebView* view, std::string pageAddress, std::string messageAddress,
                           std::function<void(const std::string&)> load)
    : view_(WEBKIT_WEB_VIEW(g_object_ref(view))),
      pageAddress_(std::move(pageAddress)),
      messageAddress_(std::move(messageAddress)),
      load_(std::move(load)) {
  handler_ = g_signal_connect(
      view_.get(), "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
        static_cast<PageRecovery*>(self)->recover(reason);
      }),
      this);
}

PageRecovery::~PageRecovery() {
  // A view destroyed with its window has already dropped every handler.
  if (g_signal_handler_is_connected(view_.get(), handler_)) {
    g_signal_handler_disconnect(view_.get(), handler_);
  }
}

void PageRecovery::recover(WebKitWebProcessTerminationReason reason) {
  // The host ends the process itself when the window closes.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  if (gtk_widget_in_destruction(GTK_WIDGET(view_.get()))) return;

  const AfterCrash answer = recovery_.onCrash(CrashClock::now());
  const char* next = "";
  switch (answer) {
    case AfterCrash::kReloadPage:
      next = "loading the page again";
      load_(pageAddress_);
      break;
    case AfterCrash::kShowMessage:
      next = "it keeps ending, showing the message page";
      load_(messageAddress_);
      break;
    case AfterCrash::kStayBlank:
      next = "even the message page keeps ending, giving up";
      break;
  }
  std::fprintf(stderr, "quentora: the page's process %s; %s\n", describe(reason), next);
}

}  // namespace quentora
