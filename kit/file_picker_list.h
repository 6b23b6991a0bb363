// The picker's listing of one directory, apart from the window, so that it can be tested alone.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct PickerEntry {
  std::string name;
  bool directory = false;
};

// Lists dir: ".." first unless dir is the root, then subdirectories, then regular files whose name
// matches the pattern without regard to case; each group sorted by name without regard to case.
// Names starting with "." are left out. Returns 1, or 0 with error holding the system's reason
// when the directory cannot be read (entries then holds only "..", if any).
int ListPickerDirectory(const std::string& dir, std::string_view pattern,
                        std::vector<PickerEntry>& entries, std::string& error);

// The parent of an absolute, normalised directory path ("/" stays "/").
std::string ParentDirectory(const std::string& dir);

// dir joined with name ("/" + "a" gives "/a").
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace kit
