/*
 * Turns the probed facts into decisions with no side effects: whether the page is sandboxed,
 * whether a GPU draws, and which environment values and start scripts follow from that. Each
 * function returns nothing, or an empty notice, where the host should leave things as they are.
 */
#include "machine_rules.h"

#include <cctype>

namespace quentora {

SandboxChoice chooseSandbox(const SandboxProbe& probe) {
  // Checked in a fixed order, so only the first missing piece is named; the folder fault's own
  // text is used as it stands.
  const char* missing = nullptr;
  if (!probe.bubblewrapInstalled) {
    missing = "bubblewrap (/usr/bin/bwrap) is not installed";
  } else if (!probe.dbusProxyInstalled) {
    missing = "xdg-dbus-proxy (/usr/bin/xdg-dbus-proxy) is not installed";
  } else if (!probe.userNamespacesWork) {
    missing = "this system does not allow user namespaces";
  } else if (!probe.filesFolderFault.empty()) {
    // Points into the probe's string, which outlives its use in building the notice below.
    missing = probe.filesFolderFault.c_str();
  }
  if (missing == nullptr) return SandboxChoice{.enabled = true, .notice = {}};
  return SandboxChoice{
      .enabled = false,
      .notice = std::string("quentora: ") + missing +
                ", so the page runs without its sandbox, with your full file access",
  };
}

bool isSoftwareRendererName(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // Compared lower-cased, so 'Mesa SWRAST' matches 'swrast' and 'Software Rasterizer' matches
  // 'software rasterizer'.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

bool gpuDraws(const RendererProbe& probe) {
  // Mesa's own switch: any value but "0" or "false" asks for software.
  if (probe.userForcesSoftware && *probe.userForcesSoftware != "0" &&
      *probe.userForcesSoftware != "false") {
    // Example: a switch set to 'yes' is neither '0' nor 'false', so software is forced.
    return false;
  }
  if (probe.renderNodesOpened == 0) return false;
  // A node that opens is not enough: a missing renderer name also means the processor draws.
  return probe.glRenderer && !isSoftwareRendererName(*probe.glRenderer);
}

std::optional<std::string_view> dmabufRendererSetting(bool gpuDraws,
                                                      std::optional<std::string_view> userValue) {
  // Any value the user set stands, whatever it holds; only an unset variable with no GPU gets '1'.
  if (gpuDraws || userValue) return std::nullopt;
  return "1";
}

std::string shaderCacheFolder(std::string_view appCacheFolder) {
  return std::string(appCacheFolder) + "/mesa_shader_cache";
}

std::optional<std::string> shaderCacheSetting(std::string_view appCacheFolder,
                                              std::optional<std::string_view> userValue) {
  // An empty app cache folder gives no setting, since there would be no folder to hold the cache.
  if (userValue || appCacheFolder.empty()) return std::nullopt;
  return shaderCacheFolder(appCacheFolder);
}

std::optional<std::string> rendererHintScript(bool gpuDraws) {
  if (gpuDraws) return std::nullopt;
  return "globalThis.quentoraRenderer = 'software';";
}

std::optional<std::string> storageHintScript(bool websiteDataKept) {
  if (websiteDataKept) return std::nullopt;
  return "globalThis.quentoraStorage = 'memory';";
}

}  // namespace quentora
