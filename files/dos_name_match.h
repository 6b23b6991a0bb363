// File names as on the DOS disks the files come from, which did not tell case apart: a name finds
// the one file in its directory that is spelt the same in any case ("pager2.830" finds
// "Pager2.830"). Two or more such files cannot be told apart, so none of them is picked.
#pragma once
#include <string>

namespace files {

enum class NameMatch {
  kNone,     // no file of that name in any case
  kOne,      // exactly one: its path is given back
  kSeveral,  // two or more differ only in case
};

// The error number the file steps report for kSeveral; ErrorText gives it its text.
inline constexpr int kSeveralFilesMatch = 0x10000;
inline constexpr const char* kSeveralFilesMatchText = "more than one file matches";

// Looks for path's file name in path's directory, letters A-Z matched in either case; the
// directory part is taken as given. On kOne, found is the directory part and the existing name.
// A directory that cannot be listed is searched for the exact name only.
NameMatch MatchDosName(const std::string& path, std::string& found);

// The existing file path stands for when exactly one matches, else path itself.
std::string ExistingDosName(const std::string& path);

}  // namespace files
