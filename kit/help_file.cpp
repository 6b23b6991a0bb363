/*
 * Turns a help file on disk into rows and cross-references ready for a window, in stages that each
 * work from the result of the one before. LoadHelpFile reads the bytes and has ParseHelpFile build
 * the index and find where the texts start. An offset taken from an index record then goes to
 * ReadHelpPage, which checks it against that start, so the parse has to come first. ReadHelpPage
 * splits the page's lines through ParseHelpLine, and LayOutHelpPage wraps them and places their
 * references. Nothing is kept here between calls: the HelpFile holds the data, and the caller
 * carries the state of an open reference.
 */
#include "kit/help_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kit {

namespace {

// Reads width bytes with the lowest first: 34 12 gives 0x1234. There is no bounds check, so the
// caller makes sure that at + width lies within b.
std::uint32_t Le(const std::string& b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// The start of the line after `at` (past its line feed), or the file's end.
std::size_t NextLine(const std::string& b, std::size_t at, std::string_view& line) {
  const std::size_t lf = b.find('\n', at);
  const std::size_t end = lf == std::string::npos ? b.size() : lf;
  line = std::string_view(b).substr(at, end - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return lf == std::string::npos ? b.size() : lf + 1;
}

// Only the prefix counts, so a line such as "*Page" ends a page just as "*P" does.
bool Starts(std::string_view line, const char* two) { return line.size() >= 2 && line.substr(0, 2) == two; }

HelpFileStamp StampOf(const struct stat& st) {
  HelpFileStamp s;
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  s.size = static_cast<std::int64_t>(st.st_size);
  s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

}  // namespace

// Builds the stamp through StampOf, as LoadHelpFile does, so the two can be compared. On false,
// out is left as it was.
bool StampHelpFile(const std::string& path, HelpFileStamp& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out = StampOf(st);
  return true;
}

bool LoadHelpFile(const std::string& path, HelpFile& out) {
  out = HelpFile{};
  // Non-blocking, so that a FIFO (or a device) of that name cannot hold the open; only a regular
  // file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Taken before the bytes are read: a file written to during the read then differs from its stamp
  // as soon as its size or modification time has moved.
  out.stamp = StampOf(st);
  if (st.st_size > 0) out.bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), kHelpFileMax));
  char chunk[16384];
  while (out.bytes.size() < kHelpFileMax) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // An error ends the reading as the end of the file does, and what has arrived so far is still
    // parsed.
    if (n <= 0) break;
    out.bytes.append(chunk, std::min(static_cast<std::size_t>(n), kHelpFileMax - out.bytes.size()));
  }
  ::close(fd);
  ParseHelpFile(out);
  return true;
}

void ParseHelpFile(HelpFile& out) {
  out.index.clear();
  out.textStart = 0;
  const std::string& b = out.bytes;
  out.headerValid = Starts(b, "*I");
  if (!out.headerValid) return;
  // The header is read with one read of kHelpHeaderMax bytes; the index starts after its line
  // feed, or after that read when the line is longer.
  const std::size_t window = std::min<std::size_t>(b.size(), kHelpHeaderMax);
  const std::size_t lf = b.find('\n');
  // A line feed at 20 puts the index at 21; with none among the first 79 bytes it starts at 79.
  std::size_t at = lf != std::string::npos && lf < window ? lf + 1 : window;
  for (; at + kHelpRecordSize <= b.size(); at += kHelpRecordSize) {
    HelpIndexRecord r;
    r.offset = static_cast<std::int32_t>(Le(b, at + 32, 4));
    if (r.offset == kHelpIndexEnd) {
      // The break skips the loop's own step, so the end record is stepped over here to keep
      // textStart behind it.
      at += kHelpRecordSize;
      break;
    }
    r.category = static_cast<std::uint16_t>(Le(b, at, 2));
    const char* name = b.data() + at + 2;
    // The length is bounded because a name that fills its field has no NUL, and the offset's bytes
    // follow directly.
    r.name.assign(name, strnlen(name, kHelpNameSize));
    out.index.push_back(std::move(r));
  }
  out.textStart = at;
}

// With duplicate numbers the first record wins. The pointer leads into file.index and lasts only
// as long as that vector is unchanged.
const HelpIndexRecord* FindHelpCategory(const HelpFile& file, std::uint16_t category) {
  for (const HelpIndexRecord& r : file.index)
    if (r.category == category) return &r;
  return nullptr;
}

const HelpIndexRecord* FindHelpName(const HelpFile& file, std::string_view name) {
  for (const HelpIndexRecord& r : file.index)
    if (r.name == name) return &r;
  return nullptr;
}

// "See ^Files^ now" gives the text "See Files now" and a reference at column 4 of length 5. If a
// line left "Fil" open, the next line "es^" gives column 0, length 2 and the name "Files".
HelpLine ParseHelpLine(std::string_view line, bool& referenceOpen, std::string& openName) {
  HelpLine out;
  HelpReference* current = nullptr;
  if (referenceOpen) {
    out.references.push_back({0, openName, 0});
    current = &out.references.back();
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '^' && i + 1 < line.size() && line[i + 1] == '^') {
      // Skips one caret of the pair; the other falls through as ordinary text, and inside a
      // reference it joins the name.
      ++i;
    } else if (c == '^') {
      if (referenceOpen) {
        referenceOpen = false;
        openName = current->name;
        current = nullptr;
      } else {
        referenceOpen = true;
        out.references.push_back({static_cast<int>(out.shown.size()), std::string(), 0});
        // The pointer survives because the vector grows only while no reference is open.
        current = &out.references.back();
      }
      continue;
    }
    out.shown.push_back(c);
    if (current) {
      current->name.push_back(c);
      ++current->length;
    }
  }
  // Must come before the erase: a caret at the line's end opens a reference of length 0, whose
  // entry is removed while its state goes on.
  if (referenceOpen) openName = current->name;
  // A reference carried into this line and closed at once adds nothing that can be seen here.
  std::erase_if(out.references, [](const HelpReference& r) { return r.length == 0; });
  return out;
}

HelpPage ReadHelpPage(const HelpFile& file, std::int32_t offset, int page) {
  HelpPage out;
  const std::string& b = file.bytes;
  if (offset < 0 || static_cast<std::size_t>(offset) < file.textStart || static_cast<std::size_t>(offset) > b.size())
    return out;
  out.valid = true;
  std::size_t at = static_cast<std::size_t>(offset);
  std::string_view line;
  // Skip to the wanted page; at the category's end the last page reached is shown.
  std::size_t pageStart = at;
  // Asked for page 5 of a two-page category, the loop stops at the second page and number is 1.
  for (int n = 0; n < page; ++n) {
    std::size_t p = pageStart;
    bool ended = false;
    while (p < b.size()) {
      p = NextLine(b, p, line);
      if (Starts(line, "*P")) break;
      if (Starts(line, "*E")) { ended = true; break; }
    }
    if (ended || p >= b.size()) break;
    // A "*P" followed by the category's end starts no page.
    std::string_view next;
    NextLine(b, p, next);
    if (Starts(next, "*E")) break;
    pageStart = p;
    out.number = n + 1;
  }
  bool open = false;
  std::string name;
  // The carried reference state starts afresh at the category's start, as a re-read does.
  for (std::size_t p = static_cast<std::size_t>(offset); p < pageStart;) {
    p = NextLine(b, p, line);
    // Parsed only for the open reference it may leave behind; the lines of the earlier pages are
    // thrown away.
    if (!Starts(line, "*P") && !Starts(line, "*E")) ParseHelpLine(line, open, name);
  }
  at = pageStart;
  while (at < b.size()) {
    at = NextLine(b, at, line);
    if (Starts(line, "*E")) break;
    if (Starts(line, "*P")) {
      if (at < b.size()) {
        std::string_view next;
        NextLine(b, at, next);
        // The same test as in the skip loop, so morePages promises only a page that asking for the
        // next number reaches.
        out.morePages = !Starts(next, "*E");
      }
      break;
    }
    out.lines.push_back(ParseHelpLine(line, open, name));
  }
  return out;
}

HelpScreen LayOutHelpPage(const HelpPage& page) {
  struct Placed {
    int row, col;
  };
  std::vector<std::string> rows;
  std::vector<HelpScreenItem> items;
  for (std::size_t l = 0; l < page.lines.size(); ++l) {
    const HelpLine& line = page.lines[l];
    rows.emplace_back();
    int col = 0;
    // Maps each character of the shown line to its cell, so that references, which count in
    // characters, can be placed after wrapping.
    std::vector<Placed> starts(line.shown.size());
    for (std::size_t i = 0; i < line.shown.size(); ++i) {
      const char c = line.shown[i];
      if (c == '\r') {
        col = 0;
        starts[i] = {static_cast<int>(rows.size()) - 1, 0};
        continue;
      }
      // Wraps only when another character comes: 62 characters fill one row, and the 63rd opens
      // the next.
      if (col == kHelpColumns) {
        rows.emplace_back();
        col = 0;
      }
      std::string& row = rows.back();
      if (static_cast<int>(row.size()) <= col) row.resize(static_cast<std::size_t>(col) + 1, ' ');
      row[static_cast<std::size_t>(col)] = c;
      starts[i] = {static_cast<int>(rows.size()) - 1, col};
      ++col;
    }
    for (const HelpReference& r : line.references) {
      const Placed at = starts[static_cast<std::size_t>(r.column)];
      HelpScreenItem item{at.row, at.col, std::string(), r.name};
      for (int i = r.column; i < r.column + r.length; ++i) {
        const Placed p = starts[static_cast<std::size_t>(i)];
        // A reference of 10 characters starting at column 58 shows 4 of them, while its name stays
        // whole.
        if (p.row != at.row || p.col < at.col || line.shown[static_cast<std::size_t>(i)] == '\r') break;
        item.text.push_back(line.shown[static_cast<std::size_t>(i)]);
      }
      items.push_back(std::move(item));
    }
  }
  HelpScreen out;
  // With 20 rows the first 3 are gone: an item on row 5 moves to row 2, and one on row 2 is
  // dropped.
  const int scrolled = std::max(0, static_cast<int>(rows.size()) - kHelpRows);
  out.rows.assign(rows.begin() + scrolled, rows.end());
  for (HelpScreenItem& item : items) {
    if (item.row < scrolled) continue;
    item.row -= scrolled;
    out.items.push_back(std::move(item));
  }
  return out;
}

}  // namespace kit
