#include "shell/load_watch.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <utility>

namespace quentora {

LoadWatch::LoadWatch(WebKitWebView* view, std::string messageAddress,
                     std::function<void(const std::string&)> giveUp)
    : view_(WEBKIT_WEB_VIEW(g_object_ref(view))),
      messageAddress_(std::move(messageAddress)),
      giveUp_(std::move(giveUp)) {
  handler_ = g_signal_connect(view_.get(), "load-changed",
                              G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                                // The document and its scripts are in (or the
                                // load failed, and the view shows why).
                                if (event == WEBKIT_LOAD_FINISHED) {
                                  static_cast<LoadWatch*>(self)->arrived();
                                }
                              }),
                              this);
}

LoadWatch::~LoadWatch() {
  stopClock();
  // A view destroyed with its window has already dropped every handler.
  if (g_signal_handler_is_connected(view_.get(), handler_)) {
    g_signal_handler_disconnect(view_.get(), handler_);
  }
}

void LoadWatch::load(const std::string& address) {
  stopClock();
  loadingMessage_ = address == messageAddress_;
  const auto limit = loadingMessage_ ? kMessageArrivalLimit : kPageArrivalLimit;
  timer_ = g_timeout_add_seconds(
      static_cast<guint>(limit.count()),
      +[](gpointer self) {
        auto* watch = static_cast<LoadWatch*>(self);
        watch->timer_ = 0;
        watch->stalled();
        return G_SOURCE_REMOVE;
      },
      this);
  webkit_web_view_load_uri(view_.get(), address.c_str());
}

void LoadWatch::arrived() {
  stopClock();
}

void LoadWatch::stalled() {
  if (gtk_widget_in_destruction(GTK_WIDGET(view_.get()))) return;
  if (loadingMessage_) {
    giveUp_("the page's process did not start: neither the page nor the message page arrived");
    return;
  }
  std::fprintf(stderr,
               "quentora: the page did not arrive within %lld s; ending its process and showing "
               "the message page\n",
               static_cast<long long>(kPageArrivalLimit.count()));
  // A hung process would never show the message either; a new one is started for it.
  webkit_web_view_terminate_web_process(view_.get());
  load(messageAddress_);
}

void LoadWatch::stopClock() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
}

}  // namespace quentora
