#include "shell/folder_probe.h"

#include <ftw.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "shell/gobject_ptr.h"
#include "shell/machine_rules.h"

namespace quentora {

namespace {

std::string childFolder(const std::string& base, const char* name) {
  const GCharPtr path(g_build_filename(base.c_str(), name, nullptr));
  return path.get();
}

// Makes `path` where it is missing, then tells what it is.
FolderState examine(const std::string& path, bool make) {
  FolderState state;
  state.path = path;
  if (make && g_mkdir_with_parents(path.c_str(), 0700) != 0) {
    state.madeError = g_strerror(errno);
    state.belowAFile = errno == ENOTDIR;
  }
  struct stat info {};
  state.present = stat(path.c_str(), &info) == 0;
  if (!state.present) {
    if (state.madeError.empty()) {
      state.madeError = g_strerror(errno);
      state.belowAFile = errno == ENOTDIR;
    }
    return state;
  }
  state.isDirectory = S_ISDIR(info.st_mode);
  // A read-only file system answers EROFS here, even to root.
  state.writable = access(path.c_str(), W_OK | X_OK) == 0;
  struct statvfs disk {};
  if (statvfs(path.c_str(), &disk) == 0) {
    state.freeBytes = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
  }
  return state;
}

// GLib's own answer for one of the home's base folders, worked out without
// asking GLib, which keeps its first answer for good: the plan may still move it.
std::string baseFolder(const char* variable, const char* inHome) {
  const char* set = std::getenv(variable);
  if (set != nullptr && set[0] != '\0') return set;
  return childFolder(g_get_home_dir(), inHome);
}

// Points `variable` at a new, empty folder `name` in `privateFolder`.
void moveBaseFolder(const char* variable, const std::string& privateFolder, const char* name) {
  const std::string folder = childFolder(privateFolder, name);
  g_mkdir(folder.c_str(), 0700);
  setenv(variable, folder.c_str(), 1);
}

// Points GLib (and so WebKit's sandbox and bus proxy) at `folder` for runtime
// files. A Wayland socket named relative to the old folder keeps its full path.
void moveRuntimeFolder(const std::string& folder) {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  if (wayland != nullptr && wayland[0] != '\0' && wayland[0] != '/' && old != nullptr) {
    const std::string socket = childFolder(old, wayland);
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
  }
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

void removeTree(const std::string& folder) {
  nftw(
      folder.c_str(),
      +[](const char* path, const struct stat*, int, struct FTW*) {
        std::remove(path);
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

StartPlaces::StartPlaces(const std::string& programName) {
  const char* userShaderCache = std::getenv(kShaderCacheVariable);
  const std::string dataHome = baseFolder("XDG_DATA_HOME", ".local/share");
  const std::string cacheHome = baseFolder("XDG_CACHE_HOME", ".cache");
  const char* userRuntime = std::getenv("XDG_RUNTIME_DIR");
  // Without a runtime folder of its own GLib takes the cache's base folder.
  const std::string runtime =
      userRuntime != nullptr && userRuntime[0] != '\0' ? userRuntime : cacheHome;
  const std::string appCache = childFolder(cacheHome, programName.c_str());
  const std::optional<std::string> shaderCache = shaderCacheSetting(
      appCache,
      userShaderCache != nullptr ? std::optional<std::string_view>(userShaderCache) : std::nullopt);
  StartFolders folders{
      // The app's own folders first: making them makes the base folders too.
      .data = examine(childFolder(dataHome, programName.c_str()), true),
      .cache = examine(appCache, true),
      .shaderCache = examine(shaderCacheFolder(appCache), shaderCache.has_value()),
      .runtime = examine(runtime, true),
      .temporary = examine(g_get_tmp_dir(), false),
      .dataHome = examine(dataHome, false),
      .cacheHome = examine(cacheHome, false),
      .configHome = examine(baseFolder("XDG_CONFIG_HOME", ".config"), false),
      .userChoseShaderCache = !shaderCache.has_value(),
  };
  FolderPlan plan = planFolders(folders);
  if (plan.needsPrivateFolder()) {
    GError* failure = nullptr;
    const GCharPtr made(g_dir_make_tmp((programName + "-XXXXXX").c_str(), &failure));
    const GErrorPtr error(failure);
    if (made) {
      privateFolder_ = made.get();
    } else {
      // The temporary folder looked fine and is not: plan again without it.
      folders.temporary.present = false;
      folders.temporary.madeError = error ? error->message : "the folder could not be made";
      plan = planFolders(folders);
    }
  }

  for (const std::string& notice : plan.notices) std::fprintf(stderr, "%s\n", notice.c_str());
  sandboxFilesFault_ = plan.sandboxFilesFault;
  if (plan.runtimeInPrivateFolder) moveRuntimeFolder(privateFolder_);
  if (plan.dataHomeInPrivateFolder) moveBaseFolder("XDG_DATA_HOME", privateFolder_, "data");
  if (plan.cacheHomeInPrivateFolder) moveBaseFolder("XDG_CACHE_HOME", privateFolder_, "cache-home");
  if (plan.configHomeInPrivateFolder) moveBaseFolder("XDG_CONFIG_HOME", privateFolder_, "config");
  if (plan.keepWebsiteData) {
    website_.data = folders.data.path;
    website_.cache = plan.cacheInPrivateFolder ? childFolder(privateFolder_, "cache") : appCache;
  } else {
    website_.ephemeral = true;
  }
  if (shaderCache) {
    if (plan.shaderCache) {
      setenv(kShaderCacheVariable, shaderCache->c_str(), 1);
    } else {
      setenv(kShaderCacheOffVariable, "true", 0);
    }
  }
}

StartPlaces::~StartPlaces() {
  if (!privateFolder_.empty()) removeTree(privateFolder_);
}

}  // namespace quentora
