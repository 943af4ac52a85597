// Owning handles for what GLib and the toolkit hand out: each one releases its
// object with the call that object's type asks for, and nothing when empty.
#pragma once

#include <glib-object.h>

#include <memory>

namespace quentora {

template <auto release>
struct GRelease {
  template <typename T>
  void operator()(T* object) const {
    if (object != nullptr) release(object);
  }
};

// A handle to a T that `release` frees, e.g. GHandle<WebKitUserScript,
// webkit_user_script_unref> for a boxed type of the toolkit's own.
template <typename T, auto release>
using GHandle = std::unique_ptr<T, GRelease<release>>;

// A reference to a GObject.
template <typename T>
using GObjectPtr = GHandle<T, g_object_unref>;

// A string GLib allocated.
using GCharPtr = GHandle<gchar, g_free>;

using GErrorPtr = GHandle<GError, g_error_free>;
using GBytesPtr = GHandle<GBytes, g_bytes_unref>;
using GUriPtr = GHandle<GUri, g_uri_unref>;

}  // namespace quentora
