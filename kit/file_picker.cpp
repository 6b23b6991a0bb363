/*
 * Runs a modal loop in which the user walks directories and picks a file. RunFilePicker opens the
 * window, then alternates Draw and GetKey; keys either move the bar in the Browser state or call
 * Load to replace the listing. Draw also settles the scroll position, so the key handling changes
 * just the bar and leaves scrolling to the next pass. PickerGuard undoes the window, the cursor
 * and the open mark on every return.
 */
#include "kit/file_picker.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "kit/file_picker_list.h"
#include "kit/key_reader.h"
#include "kit/keys.h"
#include "kit/kit_error.h"
#include "kit/screen.h"
#include "kit/window.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

bool pickerOpen = false;

// The picker's window, cursor and open mark, put back on every way out.
class PickerGuard {
 public:
  // Must be built before the cursor is hidden, since it remembers the visibility to put back.
  PickerGuard() : cursorShown_(CursorVisible()) { pickerOpen = true; }
  ~PickerGuard() {
    CloseWindowIfOpen(window_);
    SetCursorVisible(cursorShown_);
    pickerOpen = false;
  }
  PickerGuard(const PickerGuard&) = delete;
  PickerGuard& operator=(const PickerGuard&) = delete;
  void Hold(WindowHandle window) { window_ = window; }

 private:
  WindowHandle window_ = 0;
  bool cursorShown_;
};

struct Browser {
  const FilePickerDef* def = nullptr;
  WindowGeometry geometry;
  std::string dir;
  std::vector<PickerEntry> entries;
  std::string message;  // shown on the last row
  int current = 0;
  int first = 0;        // entry shown on the first row

  // The last interior row is kept for the message, so 15 rows leave 14 for entries.
  int ListRows() const { return geometry.rows - 1; }
};

std::string StartDirectory(const std::string& wanted) {
  std::error_code ec;
  fs::path dir = wanted.empty() ? fs::current_path(ec) : fs::path(wanted);
  if (ec) return "/";
  dir = fs::absolute(dir, ec).lexically_normal();
  // Trailing slashes go because the name after the last '/' is used later to find the directory
  // just left; "/home/eng/" would give an empty name.
  std::string text = dir.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text.empty() ? "/" : text;
}

// Reads dir into the browser; a directory that cannot be read leaves the browser where it was
// (or, at the start, with only "..") and says why on the message row.
bool Load(Browser& b, const std::string& dir, const std::string& selectName) {
  std::vector<PickerEntry> entries;
  std::string error;
  if (!ListPickerDirectory(dir, b.def->pattern, entries, error)) {
    // The reason must show whole: the directory's name gives way when the row is short.
    std::string name = dir == "/" ? dir : dir.substr(dir.find_last_of('/') + 1);
    // With 59 columns and a 17-character reason, room is 59 - 2 - 14 - 17 = 26, so a 30-character
    // name is cut to 23 characters plus "...".
    const int room = b.geometry.cols - 2 - static_cast<int>(std::string("Cannot read : ").size() + error.size());
    if (static_cast<int>(name.size()) > room)
      name = room > 3 ? name.substr(0, static_cast<std::size_t>(room - 3)) + "..." : std::string();
    b.message = "Cannot read " + name + ": " + error;
    // The browser's directory is empty during the first load alone; then the failed directory is
    // taken on so that ".." offers a way out. Later failures return here with the old listing and
    // bar intact.
    if (!b.dir.empty()) return false;
  } else {
    b.message.clear();
  }
  b.dir = dir;
  b.entries = std::move(entries);
  b.current = 0;
  b.first = 0;
  // Going up passes the name of the directory just left, so the bar lands on it; an empty or
  // absent name leaves the bar on entry 0.
  for (std::size_t i = 0; i < b.entries.size(); ++i)
    if (b.entries[i].name == selectName) b.current = static_cast<int>(i);
  // A listing with nothing but ".." counts as no match. The test for an empty message keeps a read
  // error from being overwritten.
  if (b.message.empty() && std::none_of(b.entries.begin(), b.entries.end(),
                                        [](const PickerEntry& e) { return e.name != ".."; }))
    b.message = "No files matched " + b.def->pattern;
  return true;
}

void Draw(Browser& b) {
  const int rows = b.ListRows();
  const int cols = b.geometry.cols;
  // Scrolls just far enough to show the bar: with 14 rows, first 0 and current 14, first becomes
  // 1.
  if (b.current < b.first) b.first = b.current;
  if (b.current >= b.first + rows) b.first = b.current - rows + 1;
  for (int r = 0; r < rows; ++r) {
    const int index = b.first + r;
    const int attr = index == b.current ? b.def->barAttr : b.def->textAttr;
    WindowFillAt(r, 0, attr, ' ', cols);
    // The row has been blanked by now, so rows past the end of a shorter listing keep no old
    // names.
    if (index >= static_cast<int>(b.entries.size())) continue;
    const PickerEntry& e = b.entries[static_cast<std::size_t>(index)];
    std::string shown = " " + e.name + (e.directory && e.name != ".." ? "/" : "");
    WindowPrintAt(r, 0, attr, shown);
  }
  WindowFillAt(rows, 0, b.def->textAttr, ' ', cols);
  WindowPrintAt(rows, 1, b.def->textAttr, b.message);
  if (b.geometry.border) {
    // The directory in the top border, its tail when it is too long.
    const int room = cols - 2;
    std::string title = b.dir;
    if (static_cast<int>(title.size()) > room && room > 3)
      title = "..." + title.substr(title.size() - static_cast<std::size_t>(room - 3));
    WindowTitle(" " + title + " ", TitlePos::kCentre, b.def->borderAttr);
  }
}

int Clamp(const Browser& b, int index) {
  // An empty list makes last -1, and the outer max turns that into 0; Enter and letter keys
  // therefore test for an empty list themselves.
  const int last = static_cast<int>(b.entries.size()) - 1;
  return std::max(0, std::min(index, last));
}

// The next entry after the bar whose name starts with the letter, round the list.
int NextStartingWith(const Browser& b, unsigned char letter) {
  const int count = static_cast<int>(b.entries.size());
  const int wanted = std::tolower(letter);
  // Starts after the bar and ends on it, so repeating a letter cycles through its matches: with 5
  // entries and the bar on 3, the order is 4, 0, 1, 2, 3.
  for (int n = 1; n <= count; ++n) {
    const int i = (b.current + n) % count;
    const std::string& name = b.entries[static_cast<std::size_t>(i)].name;
    if (!name.empty() && std::tolower(static_cast<unsigned char>(name[0])) == wanted) return i;
  }
  return b.current;
}

}  // namespace

int FilePickerOpen() { return pickerOpen ? 1 : 0; }

int RunFilePicker(const FilePickerDef& def, std::string& path) {
  // Must come before the guard, whose destructor would otherwise clear the open mark of the picker
  // already running.
  if (pickerOpen) return -1;
  PickerGuard guard;
  const WindowHandle window =
      OpenWindow(def.top, def.left, def.bottom, def.right, def.boxType, def.borderAttr, def.textAttr);
  if (window == 0) return -1;
  guard.Hold(window);
  SetCursorVisible(false);

  Browser b;
  b.def = &def;
  GetWindowGeometry(window, b.geometry);
  if (b.geometry.rows < 2) {  // no room for a list and the message row
    SetError(ErrorCode::kInvalidCoordinates);
    return -1;
  }
  Load(b, StartDirectory(def.directory), "");

  for (;;) {
    Draw(b);
    const Key key = GetKey();
    // One row less than the list, so a page step keeps an entry in view; a single-row list still
    // moves by 1.
    const int page = std::max(1, b.ListRows() - 1);
    const unsigned char typed = KeyChar(key);
    switch (key) {
      case kEsc:
        SetError(ErrorCode::kEscapePressed);
        return 0;
      case kUp: b.current = Clamp(b, b.current - 1); break;
      case kDown: b.current = Clamp(b, b.current + 1); break;
      case kPgUp: b.current = Clamp(b, b.current - page); break;
      case kPgDn: b.current = Clamp(b, b.current + page); break;
      case kHome: b.current = 0; break;
      case kEnd: b.current = Clamp(b, static_cast<int>(b.entries.size()) - 1); break;
      case kBackspace:
        if (b.dir != "/") {
          const std::string from = b.dir.substr(b.dir.find_last_of('/') + 1);
          Load(b, ParentDirectory(b.dir), from);
        }
        break;
      case kEnter: {
        if (b.entries.empty()) break;
        const PickerEntry e = b.entries[static_cast<std::size_t>(b.current)];
        if (!e.directory) {
          path = JoinPath(b.dir, e.name);
          return 1;
        }
        if (e.name == "..") {
          const std::string from = b.dir.substr(b.dir.find_last_of('/') + 1);
          Load(b, ParentDirectory(b.dir), from);
        } else {
          Load(b, JoinPath(b.dir, e.name), "");
        }
        break;
      }
      default:
        if (typed > 0x20 && typed < 0x7F && !b.entries.empty()) b.current = NextStartingWith(b, typed);
        break;
    }
  }
}

std::string ShortenPath(std::string_view path) {
  std::error_code ec;
  const fs::path full(path);
  if (!full.is_absolute()) return std::string(path);
  const fs::path cwd = fs::current_path(ec);
  if (ec) return std::string(path);
  const std::string relative = full.lexically_relative(cwd).string();
  // A relative path may climb: from /home/eng, "/home/a" becomes "../a", 4 characters against 7.
  // One that is no shorter is dropped.
  if (relative.empty() || relative.size() >= path.size()) return std::string(path);
  return relative;
}

}  // namespace kit
