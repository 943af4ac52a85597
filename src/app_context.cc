#include "app_context.h"

#include <stdexcept>

namespace quentora {

AppContext buildAppContext(AssetTable assets) {
  const std::optional<SemVer> version = parseSemVer(config::kVersion);
  if (!version) throw std::runtime_error("the version text does not parse");
  return AppContext{
      .productName = std::string(config::kProductName),
      .identifier = std::string(config::kIdentifier),
      .version = *version,
      .mainWindow = config::kMainWindow,
      .package = {.name = std::string(config::kProductName),
                  .version = *version,
                  .authors = std::string(config::kAuthors),
                  .description = std::string(config::kDescription),
                  .programName = std::string(config::kProgramName)},
      .assets = std::make_shared<const AssetProvider>(assets),
      .windowIcon = windowIconPixels(),
  };
}

}  // namespace quentora
