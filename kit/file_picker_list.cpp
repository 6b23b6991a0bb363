/*
 * Reads one directory into a sorted list and does the path arithmetic for moving between
 * directories. ListPickerDirectory gathers subdirectories and files apart, sorts each with
 * NameBefore and appends them after "..", so the groups never mix.
 */
#include "kit/file_picker_list.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace kit {
namespace {

namespace fs = std::filesystem;

// Compares without regard to case; when one name begins with the other, the shorter comes first,
// so "job" precedes "Job2".
bool NameBefore(const PickerEntry& a, const PickerEntry& b) {
  auto fold = [](unsigned char c) { return std::tolower(c); };
  auto ai = a.name.begin(), bi = b.name.begin();
  for (; ai != a.name.end() && bi != b.name.end(); ++ai, ++bi) {
    int ca = fold(static_cast<unsigned char>(*ai)), cb = fold(static_cast<unsigned char>(*bi));
    if (ca != cb) return ca < cb;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;  // names differing only in case keep a fixed order
}

}  // namespace

std::string ParentDirectory(const std::string& dir) {
  std::string::size_type slash = dir.find_last_of('/');
  // A slash at index 0 means the parent is the root: "/home" gives "/", where the substring would
  // be empty.
  if (slash == std::string::npos || slash == 0) return "/";
  return dir.substr(0, slash);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

int ListPickerDirectory(const std::string& dir, std::string_view pattern,
                        std::vector<PickerEntry>& entries, std::string& error) {
  entries.clear();
  error.clear();
  if (dir != "/") entries.push_back({"..", true});
  std::vector<PickerEntry> dirs, files;
  const std::string pat(pattern);
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code sec;
    // Follows symbolic links: a link to a directory is walked like one.
    fs::file_status st = it->status(sec);
    // Each entry has its own error code, so one that cannot be examined is skipped without ending
    // the listing.
    if (sec) continue;
    if (fs::is_directory(st)) {
      dirs.push_back({name, true});
    } else if (fs::is_regular_file(st) && fnmatch(pat.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
      files.push_back({name, false});
    }
  }
  // Catches a failure to open as well as one midway; what was gathered so far is dropped and
  // entries keeps at most "..".
  if (ec) {
    error = ec.message();
    return 0;
  }
  std::sort(dirs.begin(), dirs.end(), NameBefore);
  std::sort(files.begin(), files.end(), NameBefore);
  entries.insert(entries.end(), dirs.begin(), dirs.end());
  entries.insert(entries.end(), files.begin(), files.end());
  return 1;
}

}  // namespace kit
