#include "web_engine.h"

#include "shell/asset_scheme.h"

namespace quentora {

namespace {

std::string userFolder(const char* base, const std::string& programName) {
  gchar* path = g_build_filename(base, programName.c_str(), nullptr);
  std::string folder(path);
  g_free(path);
  return folder;
}

}  // namespace

WebEngine::WebEngine(const std::string& programName, std::shared_ptr<const AssetProvider> assets,
                     bool sandboxed) {
  const std::string dataFolder = userFolder(g_get_user_data_dir(), programName);
  const std::string cacheFolder = userFolder(g_get_user_cache_dir(), programName);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  dataManager_.reset(webkit_website_data_manager_new("base-data-directory", dataFolder.c_str(),
                                                     "base-cache-directory", cacheFolder.c_str(),
                                                     nullptr));
  context_.reset(webkit_web_context_new_with_website_data_manager(dataManager_.get()));
  G_GNUC_END_IGNORE_DEPRECATIONS
  // Only possible before the first page process starts.
  webkit_web_context_set_sandbox_enabled(context_.get(), sandboxed);
  // The scheme must be known before the first view is created.
  AssetSchemeHandler::install(context_.get(), std::move(assets));
}

}  // namespace quentora
