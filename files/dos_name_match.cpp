/*
 * Resolves a path to an existing directory entry by scanning the directory and comparing names
 * with ASCII case folded.
 */
#include "files/dos_name_match.h"

#include <dirent.h>
#include <sys/stat.h>

namespace files {
namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameDosName(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  // Both names must end together, so "A.83" does not match "A.830".
  return i == a.size() && b[i] == '\0';
}

}  // namespace

NameMatch MatchDosName(const std::string& path, std::string& found) {
  const std::size_t slash = path.find_last_of('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = path.substr(directory.size());
  if (name.empty()) return NameMatch::kNone;

  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) {
    // A directory may deny listing yet still allow access to a known name, so the exact path is
    // tried.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return NameMatch::kNone;
    found = path;
    return NameMatch::kOne;
  }
  int matches = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!SameDosName(name, entry->d_name)) continue;
    // The scan continues past the first hit to detect a second spelling; found is then already
    // filled, so it counts only on kOne.
    if (++matches == 1) found = directory + entry->d_name;
  }
  ::closedir(dir);
  if (matches == 0) return NameMatch::kNone;
  return matches == 1 ? NameMatch::kOne : NameMatch::kSeveral;
}

std::string ExistingDosName(const std::string& path) {
  std::string found;
  return MatchDosName(path, found) == NameMatch::kOne ? found : path;
}

}  // namespace files
