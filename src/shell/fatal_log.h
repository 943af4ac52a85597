// A GLib error (g_error) in the toolkit or the web view would end the process
// with a trap signal; the host turns it into its own failure exit instead.
#pragma once

namespace quentora {

// From now on a GLib error of any log domain writes "quentora: fatal error in
// <domain>: <message>" on standard error and ends the process at once with
// status 101; every other message goes to GLib's default handler.
void exitOnGlibErrors();

}  // namespace quentora
