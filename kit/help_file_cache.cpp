#include "kit/help_file_cache.h"

#include <time.h>

#include <map>
#include <utility>

namespace kit {
namespace {

// A file modified this close to the moment it was read may be changed again within the same
// clock tick of the file system, leaving its stamp as it was: it is trusted only once it is older.
constexpr std::int64_t kSettledNs = 2'000'000'000;

struct Cache {
  std::string path;
  HelpFile file;
  bool trusted = false;  // the stamp alone tells whether the file changed
  std::map<std::pair<std::int32_t, int>, HelpShownPage> pages;
};

Cache g_cache;
bool g_loaded = false;

std::int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool StillValid(const std::string& path) {
  if (!g_loaded || !g_cache.trusted || g_cache.path != path) return false;
  HelpFileStamp now;
  return StampHelpFile(path, now) && now == g_cache.file.stamp;
}

}  // namespace

const HelpFile* CachedHelpFile(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (StillValid(path)) return &g_cache.file;
    HelpFile file;
    if (!LoadHelpFile(path, file)) continue;
    g_cache.path = path;
    g_cache.file = std::move(file);
    g_cache.trusted = g_cache.file.stamp.modifiedNs + kSettledNs <= NowNs();
    g_cache.pages.clear();
    g_loaded = true;
    return &g_cache.file;
  }
  DropHelpFileCache();
  return nullptr;
}

const HelpShownPage& CachedHelpPage(std::int32_t offset, int page) {
  auto [it, added] = g_cache.pages.try_emplace({offset, page});
  if (added) {
    const HelpPage text = ReadHelpPage(g_cache.file, offset, page);
    it->second.number = text.number;
    it->second.morePages = text.morePages;
    it->second.valid = text.valid;
    it->second.screen = LayOutHelpPage(text);
  }
  return it->second;
}

void DropHelpFileCache() {
  g_cache = Cache{};
  g_loaded = false;
}

}  // namespace kit
