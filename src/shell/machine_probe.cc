/*
 * Gathers the facts that the rules in machine_rules.h decide on, and applies one of their answers
 * to the environment. probeRenderer counts and opens the render nodes. Only when one opens does it
 * ask EGL for the GL renderer's name, in a forked child that answers through a pipe within a
 * three-second deadline. probeSandbox checks the helpers' paths and tries the namespaces in
 * another forked child. Each fork keeps a hanging or crashing probe out of this process, which is
 * why these run before any thread exists.
 */
#include "machine_probe.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fcntl.h>
#include <glib.h>
#include <glob.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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
    // _exit rather than exit, so the forked child runs none of the parent's exit handlers or stdio
    // flushes; the status alone carries the answer.
    _exit(unshare(kNamespaces) == 0 ? 0 : 1);
  }
  int status = 0;
  // Retried on EINTR; any other wait failure counts as namespaces not working.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// glGetString's name for the renderer's name (GL_RENDERER).
constexpr unsigned int kGlRenderer = 0x1F01;

// The GL renderer's name as EGL gives it without any window (Mesa picks the
// render node, or its software fallback, as the page process would).
std::optional<std::string> askEglForRenderer() {
  EGLDisplay display =
      eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
    return std::nullopt;
  }
  std::optional<std::string> name;
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  if (eglBindAPI(EGL_OPENGL_ES_API) == EGL_TRUE) {
    // With EGL_NO_CONFIG_KHR and no surfaces, the context is made current without any window or
    // buffer to draw into.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context != EGL_NO_CONTEXT &&
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE) {
      using GetString = const unsigned char* (*)(unsigned int);
      // glGetString is looked up through EGL, so this file needs no GL header.
      auto getString = reinterpret_cast<GetString>(eglGetProcAddress("glGetString"));
      const unsigned char* text = getString != nullptr ? getString(kGlRenderer) : nullptr;
      if (text != nullptr) name = reinterpret_cast<const char*>(text);
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
  }
  eglTerminate(display);
  return name;
}

// askEglForRenderer in a child, so a driver that hangs or crashes costs this
// process nothing but the wait; no answer within the wait counts as none.
std::optional<std::string> glRendererName() {
  // The deadline covers the whole answer, counted from just before the first read.
  constexpr int kWaitMs = 3000;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(ends[0]);
    const std::optional<std::string> name = askEglForRenderer();
    // The name goes down the pipe with no terminator; the parent knows it has all of it when read
    // returns 0 after the child exits.
    if (name) (void)!write(ends[1], name->data(), name->size());
    _exit(name ? 0 : 1);
  }
  // The parent must close its copy of the write end, or read would never see end-of-file.
  close(ends[1]);
  std::string answer;
  char buffer[256];
  pollfd waiting{.fd = ends[0], .events = POLLIN, .revents = 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Each pass waits only for what is left of the deadline; a timeout or a poll failure leaves
    // ended false.
    if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t got = read(ends[0], buffer, sizeof buffer);
    if (got > 0) {
      answer.append(buffer, static_cast<std::size_t>(got));
    } else {
      ended = got == 0;
      if (got < 0 && errno != EINTR) break;
    }
  }
  close(ends[0]);
  // A child still running at the deadline is killed; the wait below reaps it in either case.
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Example: a child that wrote a name and exited 0 in time gives that name; one that exited 1,
  // was killed or wrote nothing gives none.
  const bool answered = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !answer.empty();
  return answered ? std::optional<std::string>(answer) : std::nullopt;
}

}  // namespace

RendererProbe probeRenderer() {
  RendererProbe probe;
  if (const char* user = std::getenv("LIBGL_ALWAYS_SOFTWARE"); user != nullptr) {
    probe.userForcesSoftware = user;
  }
  glob_t found{};
  if (glob("/dev/dri/renderD*", 0, nullptr, &found) == 0) {
    for (std::size_t i = 0; i < found.gl_pathc; ++i) {
      ++probe.renderNodes;
      // Opened read-write and closed at once: only whether this user may open the node is counted.
      const int node = open(found.gl_pathv[i], O_RDWR | O_CLOEXEC);
      if (node >= 0) {
        ++probe.renderNodesOpened;
        close(node);
      }
    }
  }
  globfree(&found);
  // EGL is asked only when a node opened; with none, gpuDraws answers no regardless of the name.
  if (probe.renderNodesOpened > 0) probe.glRenderer = glRendererName();
  return probe;
}

void applyRendererEnvironment(bool gpuDraws) {
  const char* user = std::getenv(kDmabufRendererVariable);
  const std::optional<std::string_view> setting = dmabufRendererSetting(
      gpuDraws, user != nullptr ? std::optional<std::string_view>(user) : std::nullopt);
  // Overwrite is set, but a setting only comes back when the user had no value, so a user's value
  // is never replaced.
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
