// The directory browser: a window listing the subdirectories and the files that match a pattern,
// in which the user walks directories and picks one file.
#pragma once
#include <string>
#include <string_view>

namespace kit {

struct FilePickerDef {
  // Window in screen coordinates, border included; at least 2 interior rows (the list and the
  // message row).
  int top = 5, left = 10, bottom = 20, right = 70;
  int boxType = 0;
  int borderAttr = 0x07;
  int textAttr = 0x07;     // entries
  int barAttr = 0x70;      // selection bar
  std::string pattern = "*";  // shell pattern, matched without regard to case ("*.830")
  std::string directory;      // where to start; empty = the current directory
};

// Runs the picker. The list shows ".." (except at the root), then the subdirectories, each marked
// with a trailing "/", then the matching files, each group sorted by name without regard to case;
// hidden (dot) entries are left out. Up/Down, PgUp/PgDn, Home/End move the bar; a letter moves it to
// the next entry starting with that letter; Enter on a directory enters it (Backspace goes up),
// Enter on a file picks it; Esc leaves without a choice (whatever EscSwitch says). A directory that
// cannot be read is reported on the window's last row and the picker stays where it was.
// Returns 1 with the file's absolute path in path, 0 after Esc (path untouched), -1 at once when a
// picker is already open (error code untouched), or when the window cannot be opened (code set).
int RunFilePicker(const FilePickerDef& picker, std::string& path);

// 1 while a picker runs.
int FilePickerOpen();

// The path relative to the current directory when that is shorter ("jobs/a.830" for
// "/home/eng/jobs/a.830" in /home/eng), else the path unchanged.
std::string ShortenPath(std::string_view path);

}  // namespace kit
