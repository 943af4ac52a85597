#include "web_engine.h"

#include "shell/asset_scheme.h"

namespace quentora {

WebEngine::WebEngine(const WebsiteFolders& folders, std::shared_ptr<const AssetProvider> assets,
                     bool sandboxed) {
  if (folders.ephemeral) {
    dataManager_.reset(webkit_website_data_manager_new_ephemeral());
  } else {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    dataManager_.reset(webkit_website_data_manager_new("base-data-directory", folders.data.c_str(),
                                                       "base-cache-directory",
                                                       folders.cache.c_str(), nullptr));
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  context_.reset(webkit_web_context_new_with_website_data_manager(dataManager_.get()));
  G_GNUC_END_IGNORE_DEPRECATIONS
  // Only possible before the first page process starts.
  webkit_web_context_set_sandbox_enabled(context_.get(), sandboxed);
  // The scheme must be known before the first view is created.
  AssetSchemeHandler::install(context_.get(), std::move(assets));
}

}  // namespace quentora
