// What the host makes of the machine it starts on, decided before the web
// context exists. Pure rules: shell/machine_probe.h reads the machine and
// applies the answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quentora {

// What the page's sandbox needs, as found on this machine.
struct SandboxProbe {
  bool bubblewrapInstalled = false;
  bool dbusProxyInstalled = false;
  bool userNamespacesWork = false;
  // Why no folder can hold the sandbox's own files (shell/folder_rules.h), or
  // empty when one can.
  std::string filesFolderFault;
};

struct SandboxChoice {
  bool enabled = false;
  // The line for standard error when the page has to run unconfined; empty
  // when it is sandboxed.
  std::string notice;
};

// Confines the page when everything the sandbox needs is there; otherwise the
// app still runs, unconfined, and says why.
SandboxChoice chooseSandbox(const SandboxProbe& probe);

// What the host finds out about the machine's drawing before the web view starts.
struct RendererProbe {
  int renderNodes = 0;        // /dev/dri/renderD* found
  int renderNodesOpened = 0;  // of those, the ones this user can open for drawing
  // The GL renderer that EGL reports on this machine, where it was asked and answered.
  std::optional<std::string> glRenderer;
  // The user's own word to Mesa (LIBGL_ALWAYS_SOFTWARE), when set.
  std::optional<std::string> userForcesSoftware;
};

// Whether a GL renderer name belongs to a software rasteriser (llvmpipe, softpipe, swrast).
bool isSoftwareRendererName(std::string_view glRenderer);

// Whether a GPU will draw the page: a render node this user can open, whose GL
// renderer (when EGL told it) is not a software rasteriser, and the user not
// asking Mesa for software. A node that exists but cannot be opened (no seat,
// no driver behind it) or a renderer that EGL could not name both mean the processor.
bool gpuDraws(const RendererProbe& probe);

// The environment variable that turns off WebKit's DMA-BUF renderer.
inline constexpr char kDmabufRendererVariable[] = "WEBKIT_DISABLE_DMABUF_RENDERER";

// The value the host gives kDmabufRendererVariable, or nothing to leave the
// environment alone: where no GPU draws the renderer only adds copies and
// memory, and a value the user set (even an empty one) always stands.
std::optional<std::string_view> dmabufRendererSetting(bool gpuDraws,
                                                      std::optional<std::string_view> userValue);

// The environment variable that moves Mesa's compiled-shader cache.
inline constexpr char kShaderCacheVariable[] = "MESA_SHADER_CACHE_DIR";

// The environment variable that turns Mesa's shader cache off.
inline constexpr char kShaderCacheOffVariable[] = "MESA_SHADER_CACHE_DISABLE";

// The app's own shader cache, inside its cache folder `appCacheFolder`.
std::string shaderCacheFolder(std::string_view appCacheFolder);

// The value the host gives kShaderCacheVariable, or nothing to leave it alone:
// the sandboxed page process cannot reach Mesa's usual cache under the home
// folder, so without this every start compiles every shader anew; the app's own
// cache folder (`appCacheFolder`) is one it can write. A value the user set stands.
std::optional<std::string> shaderCacheSetting(std::string_view appCacheFolder,
                                              std::optional<std::string_view> userValue);

// The script the page gets before its own, or nothing: where no GPU draws, WebGL
// is drawn by the processor, and the page starts at its plainest picture. The
// web view masks the renderer's name, so the page could not tell by itself.
std::optional<std::string> rendererHintScript(bool gpuDraws);

// The script the page gets before its own, or nothing: where website data is held
// in memory only, the page says that the level it is given is not kept.
std::optional<std::string> storageHintScript(bool websiteDataKept);

}  // namespace quentora
