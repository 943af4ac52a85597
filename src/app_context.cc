/*
 * Assembles the shell's context from the compiled-in configuration and a shared provider over
 * `assets`, failing unless the window's page can be looked up and decoded.
 */
#include "app_context.h"

#include <string>

namespace quentora {

Result<AppContext> buildAppContext(AssetTable assets) {
  auto provider = std::make_shared<const AssetProvider>(assets);
  // Table keys are absolute paths, so the content "index.html" is looked up as "/index.html".
  std::string page = "/";
  page += config::kMainWindow.content;
  if (!provider->lookup(page)) {
    return Error{"the asset table has no page " + page + " that decodes"};
  }
  return AppContext{
      .identifier = config::kIdentifier,
      .programName = config::kProgramName,
      .mainWindow = config::kMainWindow,
      .assets = std::move(provider),
      .windowIcon = windowIconPixels(),
  };
}

}  // namespace quentora
