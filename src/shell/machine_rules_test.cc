#include "shell/machine_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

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
  if (c.reason.empty()) {
    EXPECT_EQ(choice.notice, "");
  } else {
    EXPECT_NE(choice.notice.find(c.reason), std::string::npos) << choice.notice;
    EXPECT_EQ(choice.notice.rfind("quentora: ", 0), 0u) << choice.notice;
    EXPECT_NE(choice.notice.find("runs without its sandbox"), std::string::npos) << choice.notice;
    EXPECT_EQ(choice.notice.find('\n'), std::string::npos) << "one line, the caller ends it";
  }
}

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

struct DmabufCase {
  bool renderNode;
  std::optional<std::string_view> userValue;
  std::optional<std::string_view> setting;
};

class DmabufRendererSetting : public testing::TestWithParam<DmabufCase> {};

TEST_P(DmabufRendererSetting, OnlyWithoutAGpuAndOnlyWhenTheUserLeftItUnset) {
  const DmabufCase& c = GetParam();
  EXPECT_EQ(dmabufRendererSetting(c.renderNode, c.userValue), c.setting)
      << "render node " << c.renderNode << ", user value "
      << (c.userValue ? std::string(*c.userValue) : "(unset)");
}

INSTANTIATE_TEST_SUITE_P(
    Machines, DmabufRendererSetting,
    testing::Values(
        // no GPU: turned off, unless the user decided either way
        DmabufCase{false, std::nullopt, "1"}, DmabufCase{false, "0", std::nullopt},
        DmabufCase{false, "1", std::nullopt}, DmabufCase{false, "", std::nullopt},
        // a GPU: the renderer stays as WebKit chooses, whatever the user set
        DmabufCase{true, std::nullopt, std::nullopt}, DmabufCase{true, "0", std::nullopt},
        DmabufCase{true, "1", std::nullopt}));

TEST(ShaderCacheSetting, TheAppsOwnFolderUnlessTheUserChoseOne) {
  EXPECT_EQ(shaderCacheSetting("/home/ann/.cache/quentora", std::nullopt),
            "/home/ann/.cache/quentora/mesa_shader_cache");
  EXPECT_EQ(shaderCacheSetting("/home/ann/.cache/quentora", "/var/cache/mesa"), std::nullopt);
  EXPECT_EQ(shaderCacheSetting("/home/ann/.cache/quentora", ""), std::nullopt);
  EXPECT_EQ(shaderCacheSetting("", std::nullopt), std::nullopt);
}

TEST(StorageHintScript, TellsThePageOnlyWhenNothingIsKept) {
  EXPECT_EQ(storageHintScript(false), "globalThis.quentoraStorage = 'memory';");
  EXPECT_EQ(storageHintScript(true), std::nullopt);
}

TEST(RendererHintScript, TellsThePageOnlyWhenThereIsNoGpu) {
  EXPECT_EQ(rendererHintScript(false), "globalThis.quentoraRenderer = 'software';");
  EXPECT_EQ(rendererHintScript(true), std::nullopt);
}

}  // namespace
}  // namespace quentora
