/*
 * Checks the pure rules of machine_rules.h against described machines: the sandbox choice and
 * notice each probe gives, whether a GPU is taken to draw, and which environment values and start
 * scripts follow. The sandbox and renderer checks are parameterized with one case per machine, and
 * each failure message shows the notice or the machine involved.
 */
#include "shell/machine_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quentora {
namespace {

struct SandboxCase {
  SandboxProbe probe;
  bool enabled;
  std::string_view reason;  // part of the notice; empty: no notice at all
};

class ChooseSandbox : public testing::TestWithParam<SandboxCase> {};

TEST_P(ChooseSandbox, ConfinesThePageOrSaysWhyNot) {
  const SandboxCase& c = GetParam();
  const SandboxChoice choice = chooseSandbox(c.probe);
  EXPECT_EQ(choice.enabled, c.enabled);
  // An empty reason demands an empty notice; otherwise the notice must contain the reason, start
  // with the app's prefix, say that the page runs unsandboxed and stay on one line.
  if (c.reason.empty()) {
    EXPECT_EQ(choice.notice, "");
  } else {
    EXPECT_NE(choice.notice.find(c.reason), std::string::npos) << choice.notice;
    // rfind starting from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(choice.notice.rfind("quentora: ", 0), 0u) << choice.notice;
    EXPECT_NE(choice.notice.find("runs without its sandbox"), std::string::npos) << choice.notice;
    EXPECT_EQ(choice.notice.find('\n'), std::string::npos) << "one line, the caller ends it";
  }
}

// One case for each missing requirement, plus one with all present; the folder case expects the
// notice's whole opening, so the fault text must be copied word for word after the prefix.
INSTANTIATE_TEST_SUITE_P(
    Machines, ChooseSandbox,
    testing::Values(
        SandboxCase{{.bubblewrapInstalled = true,
                     .dbusProxyInstalled = true,
                     .userNamespacesWork = true,
                     .filesFolderFault = {}},
                    true,
                    ""},
        SandboxCase{{.bubblewrapInstalled = true,
                     .dbusProxyInstalled = true,
                     .userNamespacesWork = false,
                     .filesFolderFault = {}},
                    false,
                    "does not allow user namespaces"},
        SandboxCase{{.bubblewrapInstalled = false,
                     .dbusProxyInstalled = true,
                     .userNamespacesWork = true,
                     .filesFolderFault = {}},
                    false,
                    "bubblewrap"},
        SandboxCase{{.bubblewrapInstalled = true,
                     .dbusProxyInstalled = false,
                     .userNamespacesWork = true,
                     .filesFolderFault = {}},
                    false,
                    "xdg-dbus-proxy"},
        SandboxCase{{.bubblewrapInstalled = true,
                     .dbusProxyInstalled = true,
                     .userNamespacesWork = true,
                     .filesFolderFault = "neither /run/user/7 (it is read-only) nor /tmp (its disk "
                                         "is full) can hold the sandbox's own files"},
                    false,
                    "quentora: neither /run/user/7 (it is read-only) nor /tmp (its disk is full) "
                    "can hold the sandbox's own files, so the page runs without its sandbox"},
        // the first missing piece is the one named
        SandboxCase{{.bubblewrapInstalled = false,
                     .dbusProxyInstalled = false,
                     .userNamespacesWork = false,
                     .filesFolderFault = {}},
                    false,
                    "bubblewrap"}));

// A described machine, its probe and whether a GPU should be taken to draw.
struct RendererCase {
  const char* machine;
  RendererProbe probe;
  bool gpuDraws;
};

// Builds a probe in one call; the user's switch stays unset unless given.
RendererProbe probe(int nodes, int opened, std::optional<std::string> glRenderer,
                    std::optional<std::string> userForcesSoftware = std::nullopt) {
  RendererProbe p;
  p.renderNodes = nodes;
  p.renderNodesOpened = opened;
  p.glRenderer = std::move(glRenderer);
  p.userForcesSoftware = std::move(userForcesSoftware);
  return p;
}

// The cases cover no node, a node that cannot be opened, each software name in varied letter case,
// a renderer EGL could not name, and the user's switch set to values that do and do not force
// software.
const RendererCase kRendererCases[] = {
    {"a GPU with its driver", probe(1, 1, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"),
     true},
    {"an integrated GPU beside a second one",
     probe(2, 2, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), true},
    {"no render node at all", probe(0, 0, std::nullopt), false},
    {"a node with no driver behind it, or no seat's access to it", probe(1, 0, std::nullopt),
     false},
    {"a node that opens while Mesa still draws on the processor",
     probe(1, 1, "llvmpipe (LLVM 15.0.6, 256 bits)"), false},
    {"a virtual GPU without 3D", probe(1, 1, "softpipe"), false},
    {"a driver without GL, named by Mesa's fallback", probe(1, 1, "Software Rasterizer"), false},
    {"swrast by another name", probe(1, 1, "Mesa SWRAST"), false},
    {"EGL could not name a renderer", probe(1, 1, std::nullopt), false},
    {"the user asks Mesa for software", probe(1, 1, "AMD Radeon RX 6600", "1"), false},
    {"the user's switch set to true", probe(1, 1, "AMD Radeon RX 6600", "true"), false},
    {"the user's switch turned off", probe(1, 1, "AMD Radeon RX 6600", "0"), true},
    {"the user's switch set to false", probe(1, 1, "AMD Radeon RX 6600", "false"), true},
};

class GpuDraws : public testing::TestWithParam<RendererCase> {};

TEST_P(GpuDraws, FromWhatWillActuallyDraw) {
  const RendererCase& c = GetParam();
  // The machine's description goes to the failure message, since parameterized cases are otherwise
  // named only by index.
  EXPECT_EQ(gpuDraws(c.probe), c.gpuDraws) << c.machine;
}

INSTANTIATE_TEST_SUITE_P(Machines, GpuDraws, testing::ValuesIn(kRendererCases));

// An absent userValue means the variable is unset; an absent setting means the host leaves it
// alone.
struct DmabufCase {
  bool gpuDraws;
  std::optional<std::string_view> userValue;
  std::optional<std::string_view> setting;
};

class DmabufRendererSetting : public testing::TestWithParam<DmabufCase> {};

TEST_P(DmabufRendererSetting, OnlyWithoutAGpuAndOnlyWhenTheUserLeftItUnset) {
  const DmabufCase& c = GetParam();
  EXPECT_EQ(dmabufRendererSetting(c.gpuDraws, c.userValue), c.setting)
      << "GPU draws " << c.gpuDraws << ", user value "
      << (c.userValue ? std::string(*c.userValue) : "(unset)");
}

// An empty user value keeps the host out just as '0' or '1' does, and with a GPU nothing is set
// whatever the user chose.
INSTANTIATE_TEST_SUITE_P(
    Machines, DmabufRendererSetting,
    testing::Values(
        // no GPU: turned off, unless the user decided either way
        DmabufCase{false, std::nullopt, "1"}, DmabufCase{false, "0", std::nullopt},
        DmabufCase{false, "1", std::nullopt}, DmabufCase{false, "", std::nullopt},
        // a GPU: the renderer stays as WebKit chooses, whatever the user set
        DmabufCase{true, std::nullopt, std::nullopt}, DmabufCase{true, "0", std::nullopt},
        DmabufCase{true, "1", std::nullopt}));

// A user's value, even an empty one, stands, and an empty app folder gives no setting.
TEST(ShaderCacheSetting, TheAppsOwnFolderUnlessTheUserChoseOne) {
  EXPECT_EQ(shaderCacheSetting("/home/ann/.cache/quentora", std::nullopt),
            "/home/ann/.cache/quentora/mesa_shader_cache");
  EXPECT_EQ(shaderCacheSetting("/home/ann/.cache/quentora", "/var/cache/mesa"), std::nullopt);
  EXPECT_EQ(shaderCacheSetting("/home/ann/.cache/quentora", ""), std::nullopt);
  EXPECT_EQ(shaderCacheSetting("", std::nullopt), std::nullopt);
}

// Checks the exact script text, since the page reads that global by name.
TEST(StorageHintScript, TellsThePageOnlyWhenNothingIsKept) {
  EXPECT_EQ(storageHintScript(false), "globalThis.quentoraStorage = 'memory';");
  EXPECT_EQ(storageHintScript(true), std::nullopt);
}

// The renderer hint appears only without a GPU, with its exact text.
TEST(RendererHintScript, TellsThePageOnlyWhenThereIsNoGpu) {
  EXPECT_EQ(rendererHintScript(false), "globalThis.quentoraRenderer = 'software';");
  EXPECT_EQ(rendererHintScript(true), std::nullopt);
}

}  // namespace
}  // namespace quentora
