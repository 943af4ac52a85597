// Everything the shell needs, built once on the context thread and then owned
// by the shell for the rest of the run.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "asset_provider.h"
#include "asset_table.h"
#include "config.h"
#include "result.h"
#include "window_icon.h"

namespace quentora {

struct AppContext {
  // The application id: a second launch finds the running one by it.
  std::string_view identifier;
  // Names the window's class and the app's own folders.
  std::string_view programName;
  config::WindowConfig mainWindow;
  std::shared_ptr<const AssetProvider> assets;
  std::span<const std::uint8_t, kWindowIconBytes> windowIcon;
};

// Assembles the context from the compiled-in configuration and `assets`; an
// error when the table cannot give the window its page, which would leave the
// window blank.
Result<AppContext> buildAppContext(AssetTable assets);

}  // namespace quentora
