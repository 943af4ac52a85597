/*
 * Tests the pure folder rules: folderFault's reasons and room boundary, baseFolderFits, and
 * planFolders over a table of homes. Each case starts from a home where every folder is usable and
 * changes a few fields. The plan is compared through describe's one-line summary, and each notice
 * must contain a given fragment, start with "quentora: the " and hold no newline. Named tests pin
 * the full sandbox fault texts.
 */
#include "shell/folder_rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace quentora {
namespace {

// A folder that passes every check, with 50 times the start-up room free.
FolderState usable(std::string path) {
  FolderState state;
  state.path = std::move(path);
  state.present = true;
  state.isDirectory = true;
  state.writable = true;
  state.freeBytes = 50 * kStartupRoomBytes;
  return state;
}
// Not present and with a madeError, as when making it failed; belowAFile stays false, so as a base
// folder it still fits.
FolderState unmade(std::string path) {
  FolderState state;
  state.path = std::move(path);
  state.madeError = "Not a directory";
  return state;
}
// Present and otherwise usable but not a directory, as a file on the path looks after stat.
FolderState aFile(std::string path) {
  FolderState state = usable(std::move(path));
  state.isDirectory = false;
  return state;
}
FolderState readOnly(std::string path) {
  FolderState state = usable(std::move(path));
  state.writable = false;
  return state;
}
// The state examine gives when making the folder fails with ENOTDIR because a file stands on its
// path.
FolderState belowAFile(std::string path) {
  FolderState state = unmade(std::move(path));
  state.belowAFile = true;
  return state;
}
// Defaults to no free bytes at all; callers pass a count to probe the kStartupRoomBytes boundary.
FolderState full(std::string path, std::uint64_t freeBytes = 0) {
  FolderState state = usable(std::move(path));
  state.freeBytes = freeBytes;
  return state;
}

TEST(FolderFault, NamesWhatKeepsAFolderFromUse) {
  EXPECT_EQ(folderFault(usable("/h/.cache")), "");
  EXPECT_EQ(folderFault(unmade("/h/.local/share/quentora")), "it cannot be made: Not a directory");
  EXPECT_EQ(folderFault(aFile("/h/.cache")), "it is not a folder");
  EXPECT_EQ(folderFault(readOnly("/h/.cache")), "it is read-only");
  EXPECT_EQ(folderFault(full("/h/.cache")), "its disk is full");
  // the room start-up needs, and not a byte less
  EXPECT_EQ(folderFault(full("/h/.cache", kStartupRoomBytes)), "");
  EXPECT_EQ(folderFault(full("/h/.cache", kStartupRoomBytes - 1)), "its disk is full");
  // a file where a folder should be is reported as such, whatever its disk
  FolderState fileOnFullDisk = aFile("/h/.cache");
  fileOnFullDisk.freeBytes = 0;
  EXPECT_EQ(folderFault(fileOnFullDisk), "it is not a folder");
}

// A home's folders, each usable unless a case says otherwise.
StartFolders home() {
  // The runtime folder is /h/.cache, as when XDG_RUNTIME_DIR is unset and the cache base stands
  // in, which the ~/.cache case relies on.
  return {
      .data = usable("/h/.local/share/quentora"),
      .cache = usable("/h/.cache/quentora"),
      .shaderCache = usable("/h/.cache/quentora/mesa_shader_cache"),
      .runtime = usable("/h/.cache"),
      .temporary = usable("/tmp"),
      .dataHome = usable("/h/.local/share"),
      .cacheHome = usable("/h/.cache"),
      .configHome = usable("/h/.config"),
      .userChoseShaderCache = false,
  };
}

// The plan in a few words: where website data, the cache, shaders, runtime
// files and the base folders go, and whether the sandbox has a place for its files.
std::string describe(const FolderPlan& plan) {
  // Redirected bases are listed in data, cache, config order and comma-separated; pop_back drops
  // the trailing comma, e.g. "bases:private data,config".
  std::string bases;
  if (plan.dataHomeInPrivateFolder) bases += "data,";
  if (plan.cacheHomeInPrivateFolder) bases += "cache,";
  if (plan.configHomeInPrivateFolder) bases += "config,";
  if (!bases.empty()) bases.pop_back();
  return std::string("data:") + (plan.keepWebsiteData ? "kept" : "memory") +
         " cache:" + (plan.cacheInPrivateFolder ? "private" : "own") +
         " shaders:" + (plan.shaderCache ? "on" : "off") +
         " runtime:" + (plan.runtimeInPrivateFolder ? "private" : "own") +
         " bases:" + (bases.empty() ? "own" : "private " + bases) +
         " sandbox:" + (plan.sandboxFilesFault.empty() ? "ok" : "nowhere");
}

// The summary describe gives for a plan that changes nothing.
constexpr char kSound[] = "data:kept cache:own shaders:on runtime:own bases:own sandbox:ok";

// One table row: its name becomes the test name, and notices must match the plan's lines one for
// one, each as a substring.
struct FolderCase {
  const char* name;
  StartFolders folders;
  const char* plan;                  // as `describe` tells it
  std::vector<std::string> notices;  // a part of each line, in order
};

// Takes a captureless lambda, which converts to the function pointer, and applies it to a fresh
// sound home.
StartFolders with(void (*change)(StartFolders&)) {
  StartFolders folders = home();
  change(folders);
  return folders;
}

const FolderCase kCases[] = {
    {"a sound home", home(), kSound, {}},
    {"~/.local/share is a file",
     with([](StartFolders& f) {
       // The data folder cannot be made below the file, and the base folder is itself a file; the
       // base is redirected with no notice of its own, so only the data line appears.
       f.data = belowAFile(f.data.path);
       f.dataHome = aFile(f.dataHome.path);
     }),
     "data:memory cache:own shaders:on runtime:own bases:private data sandbox:ok",
     {"data folder /h/.local/share/quentora cannot be used (it cannot be made: Not a directory), "
      "so this run keeps nothing: the quality level is not saved"}},
    {"the data folder is a file",
     with([](StartFolders& f) { f.data = aFile(f.data.path); }),
     "data:memory cache:own shaders:on runtime:own bases:own sandbox:ok",
     {"(it is not a folder)"}},
    {"~/.cache is a file (and with no XDG_RUNTIME_DIR, the runtime folder)",
     with([](StartFolders& f) {
       // cacheHome and runtime share /h/.cache, so both the cache base and the runtime folder go
       // private, and shaders go off as the user chose no folder; the cache base adds no notice,
       // leaving cache then runtime.
       f.cache = belowAFile(f.cache.path);
       f.shaderCache = belowAFile(f.shaderCache.path);
       f.cacheHome = aFile("/h/.cache");
       f.runtime = aFile("/h/.cache");
     }),
     "data:kept cache:private shaders:off runtime:private bases:private cache sandbox:ok",
     {"cache folder /h/.cache/quentora cannot be used (it cannot be made: Not a directory), so the "
      "web view caches in a private folder in /tmp; shaders are compiled anew at each start",
      "runtime folder /h/.cache cannot be used (it is not a folder), so the sandbox's own files go "
      "to a private folder in /tmp"}},
    {"~/.config is a file, or below one",
     with([](StartFolders& f) { f.configHome = belowAFile("/h/.config"); }),
     "data:kept cache:own shaders:on runtime:own bases:private config sandbox:ok",
     {"settings folder /h/.config cannot be used (it cannot be made: Not a directory), so the web "
      "view is given an empty one"}},
    {"missing, read-only or full base folders are left to the sandbox",
     with([](StartFolders& f) {
       // baseFolderFits accepts each of these, so the plan equals kSound and no notice is made.
       f.dataHome = unmade(f.dataHome.path);
       f.dataHome.madeError = "No such file or directory";
       f.cacheHome = readOnly(f.cacheHome.path);
       f.configHome = full(f.configHome.path);
     }),
     kSound,
     {}},
    {"a read-only home",
     with([](StartFolders& f) {
       // The base folders stay usable here; the data, cache and runtime notices come in the plan's
       // order.
       f.data = readOnly(f.data.path);
       f.cache = readOnly(f.cache.path);
       f.shaderCache = readOnly(f.shaderCache.path);
       f.runtime = readOnly(f.runtime.path);
     }),
     "data:memory cache:private shaders:off runtime:private bases:own sandbox:ok",
     {"data folder", "cache folder", "runtime folder"}},
    {"a home on a full disk",
     with([](StartFolders& f) {
       // Zero free bytes is a fault for each of the four, giving the same plan as a read-only
       // home.
       f.data = full(f.data.path);
       f.cache = full(f.cache.path);
       f.shaderCache = full(f.shaderCache.path);
       f.runtime = full(f.runtime.path);
     }),
     "data:memory cache:private shaders:off runtime:private bases:own sandbox:ok",
     {"(its disk is full), so this run keeps nothing", "cache folder", "runtime folder"}},
    {"only the shader cache is a file",
     with([](StartFolders& f) { f.shaderCache = aFile(f.shaderCache.path); }),
     "data:kept cache:own shaders:off runtime:own bases:own sandbox:ok",
     {"shader cache /h/.cache/quentora/mesa_shader_cache cannot be used (it is not a folder), so "
      "shaders are compiled anew at each start"}},
    {"the user's own shader cache stands, whatever the app's cache folder",
     with([](StartFolders& f) {
       // With the user's choice, no shader note is appended to the cache line and plan.shaderCache
       // keeps its default.
       f.userChoseShaderCache = true;
       f.cache = readOnly(f.cache.path);
     }),
     "data:kept cache:private shaders:on runtime:own bases:own sandbox:ok",
     {"so the web view caches in a private folder in /tmp"}},
    {"a broken cache folder and no temporary folder either: website data in memory",
     with([](StartFolders& f) {
       // With /tmp unfit and data still kept, the cache fallback drops website data to memory; the
       // cache reads as own since no private folder is planned.
       f.cache = aFile(f.cache.path);
       f.shaderCache = belowAFile(f.shaderCache.path);
       f.temporary = full("/tmp");
     }),
     "data:memory cache:own shaders:off runtime:own bases:own sandbox:ok",
     {"cache folder /h/.cache/quentora cannot be used (it is not a folder), nor is /tmp (its disk "
      "is full), so this run keeps nothing: the quality level is not saved"}},
    {"XDG_RUNTIME_DIR read-only",
     with([](StartFolders& f) { f.runtime = readOnly("/run/user/7"); }),
     "data:kept cache:own shaders:on runtime:private bases:own sandbox:ok",
     {"runtime folder /run/user/7 cannot be used (it is read-only)"}},
    {"no runtime folder and no temporary folder: said by the sandbox's choice",
     with([](StartFolders& f) {
       // The runtime fault goes only to sandboxFilesFault, so the notices list is empty.
       f.runtime = unmade("/run/user/7");
       f.temporary = readOnly("/tmp");
     }),
     "data:kept cache:own shaders:on runtime:own bases:own sandbox:nowhere",
     {}},
    {"a base folder that is a file and no temporary folder to stand in",
     with([](StartFolders& f) {
       // A file as base folder with no private folder possible gives no redirect and no notice,
       // only the sandbox fault.
       f.configHome = aFile("/h/.config");
       f.temporary = unmade("/tmp");
     }),
     "data:kept cache:own shaders:on runtime:own bases:own sandbox:nowhere",
     {}},
};

class PlanFolders : public testing::TestWithParam<FolderCase> {};

TEST_P(PlanFolders, RunsWithoutWhatCannotBeUsedAndSaysWhy) {
  const FolderCase& c = GetParam();
  const FolderPlan plan = planFolders(c.folders);
  EXPECT_EQ(describe(plan), c.plan);
  // ASSERT stops the case before indexing when the counts differ.
  ASSERT_EQ(plan.notices.size(), c.notices.size());
  for (std::size_t i = 0; i < c.notices.size(); ++i) {
    EXPECT_NE(plan.notices[i].find(c.notices[i]), std::string::npos) << plan.notices[i];
    // rfind from position 0 checks the prefix only.
    EXPECT_EQ(plan.notices[i].rfind("quentora: the ", 0), 0u) << plan.notices[i];
    EXPECT_EQ(plan.notices[i].find('\n'), std::string::npos) << "one line, the caller ends it";
  }
}

// Checks the exact fault texts: the runtime one, then the base-folder one, used only when the
// runtime folder is fine.
TEST(PlanFolders, NamesThePlacesWhenTheSandboxHasNowhereForItsFiles) {
  StartFolders folders = home();
  folders.runtime = unmade("/run/user/7");
  folders.temporary = readOnly("/tmp");
  EXPECT_EQ(planFolders(folders).sandboxFilesFault,
            "neither /run/user/7 (it cannot be made: Not a directory) nor /tmp (it is read-only) "
            "can hold the sandbox's own files");
  folders = home();
  folders.cacheHome = aFile("/h/.cache");
  folders.temporary = full("/tmp");
  EXPECT_EQ(planFolders(folders).sandboxFilesFault,
            "/h/.cache is not a folder and /tmp (its disk is full) cannot stand in for it");
}

TEST(BaseFolderFits, AnythingButAFileOnItsPath) {
  EXPECT_TRUE(baseFolderFits(usable("/h/.config")));
  EXPECT_TRUE(baseFolderFits(readOnly("/h/.config")));
  EXPECT_TRUE(baseFolderFits(full("/h/.config")));
  FolderState missing = unmade("/h/.config");
  missing.madeError = "No such file or directory";
  EXPECT_TRUE(baseFolderFits(missing));
  EXPECT_FALSE(baseFolderFits(aFile("/h/.config")));
  // belowAFile alone decides for a missing folder: the same madeError without it would still fit.
  EXPECT_FALSE(baseFolderFits(belowAFile("/h/.config/x")));
}

// Test names come from each case name with every non-alphanumeric character made an underscore,
// e.g. "a sound home" becomes a_sound_home.
INSTANTIATE_TEST_SUITE_P(Homes, PlanFolders, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FolderCase>& param) {
                           std::string name = param.param.name;
                           for (char& c : name) {
                             // The unsigned char cast keeps isalnum defined for negative char
                             // values.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace quentora
