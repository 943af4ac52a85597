// Everything the shell needs, built once on the context thread and then owned
// by the shell for the rest of the run.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "asset_provider.h"
#include "asset_table.h"
#include "config.h"
#include "semver.h"
#include "window_icon.h"

namespace quentora {

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string programName;
};

struct AppContext {
  std::string productName;
  std::string identifier;
  SemVer version;
  config::WindowConfig mainWindow;
  PackageInfo package;
  std::shared_ptr<const AssetProvider> assets;
  std::span<const std::uint8_t, kWindowIconBytes> windowIcon;
};

// Assembles the context from the compiled-in constants; throws when one of
// them is unusable (a version text that does not parse).
AppContext buildAppContext(AssetTable assets);

}  // namespace quentora
