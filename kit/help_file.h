// The help file: a header line beginning "*I", an index of 36-byte records (category number,
// name, offset of the first text line; offset -1 ends it), and category texts made of lines, with
// "*P" ending a page and "*E" the category. In a text line "^name^" is a cross-reference to the
// category called name and "^^" a literal caret. Shared by the viewer and the help compiler: no
// screen here, only bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

inline constexpr int kHelpHeaderMax = 79;       // header line, its line feed included
inline constexpr int kHelpRecordSize = 36;
inline constexpr int kHelpNameSize = 30;        // name field, NUL included
inline constexpr int kHelpNameMax = kHelpNameSize - 1;
inline constexpr int kHelpColumns = 62;         // the help window's interior
inline constexpr int kHelpRows = 17;
inline constexpr std::int32_t kHelpIndexEnd = -1;
// A file larger than this is read only this far: a help file is a few hundred kilobytes.
inline constexpr std::size_t kHelpFileMax = 16u << 20;

struct HelpIndexRecord {
  std::uint16_t category = 0;
  std::string name;            // up to its NUL or the end of its field
  std::int32_t offset = 0;     // file offset of the first text line
};

// Which file was read, and as it was then: a file read again only when this changes.
struct HelpFileStamp {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
  bool operator==(const HelpFileStamp&) const = default;
};

// A help file's bytes and its index, as far as they could be read.
struct HelpFile {
  std::string bytes;
  bool headerValid = false;    // the first line begins with "*I"
  std::vector<HelpIndexRecord> index;
  // Where the texts may start: past the header and the index (its end record included). A
  // category whose offset points before it points into the header or the index.
  std::size_t textStart = 0;
  HelpFileStamp stamp;
};

// Reads the whole file (at most kHelpFileMax bytes) and its index. False when it cannot be opened
// or is not a regular file: the open never waits (a FIFO of that name is refused, not waited on).
bool LoadHelpFile(const std::string& path, HelpFile& out);
// The stamp of the regular file at path as it is now; false when there is none.
bool StampHelpFile(const std::string& path, HelpFileStamp& out);
// The header and index of bytes already in out.bytes.
void ParseHelpFile(HelpFile& out);

// The record of a category number or name (exact, case included), nullptr when the index has none.
const HelpIndexRecord* FindHelpCategory(const HelpFile& file, std::uint16_t category);
const HelpIndexRecord* FindHelpName(const HelpFile& file, std::string_view name);

// One text line with its cross-references taken out.
struct HelpReference {
  int column = 0;              // index of its first character in the shown line
  std::string name;            // the category it names
  int length = 0;              // characters of it on this line
};
struct HelpLine {
  std::string shown;           // the line without its carets
  std::vector<HelpReference> references;
};
// Splits one line (without its line feed). referenceOpen carries a reference that a line left
// open into the next one: on entry it tells whether one is open, on return whether one still is;
// openName holds the name of the open reference so far.
HelpLine ParseHelpLine(std::string_view line, bool& referenceOpen, std::string& openName);

// One page of a category as the file holds it.
struct HelpPage {
  int number = 0;              // 0 = first; a page past the last gives the last one
  std::vector<HelpLine> lines;
  bool morePages = false;      // a "*P" ended it and a line other than "*E" follows
  bool valid = false;          // the category's offset lies inside the file
};
// Reads page `page` of the category whose text starts at offset (valid only from the file's
// textStart to its end). A line ends at a line feed (a
// CR before it is dropped) or at the end of the file; the reference state carries over from line
// to line. A "*P" or "*E" line is recognised by its first two characters.
HelpPage ReadHelpPage(const HelpFile& file, std::int32_t offset, int page);

// A page laid out in the help window: lines wrap at kHelpColumns, and when there are more rows
// than kHelpRows the window has scrolled, so only the last kHelpRows rows show. Each reference
// that can be seen sits where its first character was written, cut at the row's end.
struct HelpScreenItem {
  int row = 0, column = 0;
  std::string text;            // what shows of it
  std::string name;
};
struct HelpScreen {
  std::vector<std::string> rows;  // at most kHelpRows, each at most kHelpColumns
  std::vector<HelpScreenItem> items;
};
HelpScreen LayOutHelpPage(const HelpPage& page);

}  // namespace kit
