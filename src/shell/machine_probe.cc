#include "machine_probe.h"

#include <glib.h>
#include <glob.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/gobject_ptr.h"

namespace quentora {

namespace {

// WebKit runs these exact paths, not whatever PATH finds.
constexpr char kBubblewrap[] = "/usr/bin/bwrap";
constexpr char kDbusProxy[] = "/usr/bin/xdg-dbus-proxy";

// Whether an unprivileged process may make the namespaces bubblewrap makes for
// the page. Tried in a child, so this process keeps its own.
bool userNamespacesWork() {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    constexpr int kNamespaces =
        CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWPID | CLONE_NEWNET | CLONE_NEWIPC | CLONE_NEWUTS;
    _exit(unshare(kNamespaces) == 0 ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool gpuRenderNodePresent() {
  glob_t found{};
  const bool present = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return present;
}

void applyRendererEnvironment() {
  const char* user = std::getenv(kDmabufRendererVariable);
  const std::optional<std::string_view> setting =
      dmabufRendererSetting(gpuRenderNodePresent(),
                            user != nullptr ? std::optional<std::string_view>(user) : std::nullopt);
  if (setting) setenv(kDmabufRendererVariable, std::string(*setting).c_str(), 1);
}

SandboxProbe probeSandbox(std::string filesFolderFault) {
  return SandboxProbe{
      .bubblewrapInstalled = access(kBubblewrap, X_OK) == 0,
      .dbusProxyInstalled = access(kDbusProxy, X_OK) == 0,
      .userNamespacesWork = userNamespacesWork(),
      .filesFolderFault = std::move(filesFolderFault),
  };
}

}  // namespace quentora
