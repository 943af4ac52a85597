// Owning handle for a GObject reference.
#pragma once

#include <glib-object.h>

#include <memory>

namespace quentora {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};

// Owning handle for a string GLib allocated.
using GCharPtr = std::unique_ptr<gchar, GFree>;

}  // namespace quentora
