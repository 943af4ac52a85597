// A weston module for the native tests: on SIGUSR1 the compositor asks every
// application window to close, as a window's close button does (the headless
// back end has no input devices to press it with).
//
//   weston --backend=headless-backend.so --modules=<path>/quentora-weston-close.so
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>

#include <csignal>

namespace {

int closeWindows(int, void* data) {
  auto* compositor = static_cast<weston_compositor*>(data);
  weston_view* view = nullptr;
  wl_list_for_each(view, &compositor->view_list, link) {
    // Shell panels and backgrounds are no desktop surfaces and stay.
    weston_desktop_surface* surface = weston_surface_get_desktop_surface(view->surface);
    if (surface != nullptr) weston_desktop_surface_close(surface);
  }
  return 0;
}

}  // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int*, char**) {
  wl_event_source* source = wl_event_loop_add_signal(
      wl_display_get_event_loop(compositor->wl_display), SIGUSR1, closeWindows, compositor);
  return source != nullptr ? 0 : -1;
}
