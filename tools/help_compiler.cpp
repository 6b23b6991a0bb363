// zel830-helpc: builds the help file from its readable source.
//
//   zel830-helpc -o ZEL830.HLP SOURCE...
//
// A source is UTF-8 text (every character must exist in code page 437):
//   # ...                a comment line
//   *I ...               the help file's header line (once, in any source)
//   @NUMBER NAME         starts a category; NAME is what cross-references name
//   *P                   ends a page
//   any other line       help text: ^NAME^ is a cross-reference, ^^ a caret
// Blank lines at the start of a category and at the end of a page are dropped. The compiler
// refuses, naming file and line of each fault: a cross-reference to no category, a reference left
// open at a line's end, a shown line over 62 characters, a page over 17 lines, two categories with
// one number or one name, a header line over 79 characters, and anything it cannot place.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/code_page.h"
#include "kit/help_file.h"

namespace {

struct Where {
  std::string file;
  int line = 0;
};

// Keeps its place with it, because length and cross-reference faults are found only after the
// sources have been read.
struct SourceLine {
  Where where;
  std::string bytes;  // code page 437
};

struct Category {
  Where where;
  unsigned number = 0;
  std::string name;
  // Starts with one empty page, so back() is valid before a line of text has arrived.
  std::vector<std::vector<SourceLine>> pages{{}};
};

// Faults are collected, not thrown, so that one run shows as many as it can find. A single entry
// is enough to keep main from writing the help file.
std::vector<std::string> g_errors;

void Fault(const Where& w, const std::string& what) {
  g_errors.push_back(w.file + ":" + std::to_string(w.line) + ": " + what);
}

// UTF-8 to code page 437; false when a sequence is broken or a character has no byte.
bool ToCodePage(const std::string& utf8, std::string& out) {
  // The index into the table is the byte, the value its Unicode character; the search below goes
  // through it backwards.
  const char32_t* table = kit::CodePageTable(kit::CodePage::kLatin);
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t u = 0;
    int more = 0;
    // The lead byte gives the first bits and the number of bytes that follow. For C3 A9, u starts
    // as 3 with one byte to come, and 3 << 6 | 0x29 makes 0xE9, an e with acute accent.
    if (c < 0x80) u = c;
    else if ((c & 0xE0) == 0xC0) { u = c & 0x1F; more = 1; }
    else if ((c & 0xF0) == 0xE0) { u = c & 0x0F; more = 2; }
    else if ((c & 0xF8) == 0xF0) { u = c & 0x07; more = 3; }
    else return false;
    // The sequence must end inside the string; this is what keeps the reads in the next loop in
    // range.
    if (more > 0 && i + static_cast<std::size_t>(more) >= utf8.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto cc = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) return false;
      u = (u << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(more) + 1;
    // Printable ASCII has the same value in both encodings and needs no search.
    if (u >= 0x20 && u < 0x7F) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    // Control positions show pictures too (0x15 is the section sign), but a tab or a line
    // feed is no picture.
    int byte = -1;
    // Byte 0 is left out of the search, and the ASCII range is skipped because it was dealt with
    // above. The lowest matching byte wins.
    for (int b = 1; b < 0x100 && byte < 0; ++b)
      if (table[b] == u && (b < 0x20 || b >= 0x7F)) byte = b;
    if (byte < 0) return false;
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

void TrimPageEnd(std::vector<SourceLine>& page) {
  while (!page.empty() && page.back().bytes.find_first_not_of(' ') == std::string::npos) page.pop_back();
}

// Low byte first, whatever the byte order of the machine: 0x1234 is written as 34 12.
void Put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) output = argv[++i];
    else sources.emplace_back(argv[i]);
  }
  if (output.empty() || sources.empty()) {
    std::fprintf(stderr, "usage: zel830-helpc -o ZEL830.HLP SOURCE...\n");
    // Status 2 is for a wrong command line, 1 for faults in the sources or a failed write, 0 for a
    // written file.
    return 2;
  }

  std::string header;
  Where headerWhere;
  std::vector<Category> categories;
  for (const std::string& path : sources) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      // The other sources are still read, so their faults show in the same run.
      Fault({path, 0}, "cannot be read");
      continue;
    }
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
      // Counted before a line can be skipped, so the numbers in messages match the source file.
      const Where where{path, ++number};
      // The file is read in binary mode, so the carriage return of a DOS line end is still there.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      std::string line;
      if (!ToCodePage(raw, line)) {
        Fault(where, "a character that code page 437 does not have, or broken UTF-8");
        continue;
      }
      // The order of these tests matters: comments and the header line are taken before the test
      // for an open category, so they may stand ahead of the first one.
      if (line.starts_with("#")) continue;
      if (line.starts_with("*I")) {
        if (!header.empty()) Fault(where, "a second header line (the first is at " + headerWhere.file + ":" +
                                              std::to_string(headerWhere.line) + ")");
        header = line;
        headerWhere = where;
        // The 1 is for the line feed that is added when the header is written.
        if (static_cast<int>(line.size()) + 1 > kit::kHelpHeaderMax)
          Fault(where, "header line over " + std::to_string(kit::kHelpHeaderMax) + " characters with its line feed");
        continue;
      }
      if (line.starts_with("@")) {
        Category c;
        c.where = where;
        char* end = nullptr;
        const unsigned long n = std::strtoul(line.c_str() + 1, &end, 10);
        // Refuses a missing number, 0, which marks the end of the index, and what does not fit the
        // 16 bits of an index record. For "@12 NAME", end stands on the blank and the name starts
        // one character later.
        if (end == line.c_str() + 1 || n == 0 || n > 0xFFFF || *end != ' ') {
          Fault(where, "a category line is @NUMBER NAME, with NUMBER 1-65535");
          // No category is opened here, so the text that follows is added to the one before. That
          // does no harm to the output, since the fault already prevents it.
          continue;
        }
        c.number = static_cast<unsigned>(n);
        c.name = std::string(end + 1);
        if (c.name.empty() || static_cast<int>(c.name.size()) > kit::kHelpNameMax ||
            c.name.find('^') != std::string::npos)
          Fault(where, "a category name is 1-" + std::to_string(kit::kHelpNameMax) + " characters without ^");
        // Added even when its name was faulted, so that the lines below it have a category to go
        // to.
        categories.push_back(std::move(c));
        continue;
      }
      if (categories.empty()) {
        if (line.find_first_not_of(' ') != std::string::npos) Fault(where, "text before the first category");
        continue;
      }
      // Valid only for this pass of the loop: a later push_back may move the categories.
      Category& c = categories.back();
      if (line.starts_with("*P")) {
        TrimPageEnd(c.pages.back());
        c.pages.emplace_back();
        continue;
      }
      // The compiler writes this end marker itself, after a category's last page.
      if (line.starts_with("*E")) {
        Fault(where, "*E: a category ends where the next begins");
        continue;
      }
      // Drops blank lines only ahead of a category's first text. On later pages they stay, as they
      // may be meant as spacing.
      if (c.pages.size() == 1 && c.pages.back().empty() && line.find_first_not_of(' ') == std::string::npos)
        continue;
      c.pages.back().push_back({where, line});
    }
  }
  if (header.empty()) Fault({sources.front(), 0}, "no header line (*I ...)");

  // Both maps point into categories, which must not grow or be reordered from here on.
  std::map<unsigned, const Category*> byNumber;
  std::map<std::string, const Category*> byName;
  for (Category& c : categories) {
    // The last page has no *P to trim it. Pages left empty at the end, such as after a closing *P,
    // are then removed, but one page is kept so that front() stays valid.
    TrimPageEnd(c.pages.back());
    while (c.pages.size() > 1 && c.pages.back().empty()) c.pages.pop_back();
    if (c.pages.front().empty()) Fault(c.where, "category " + std::to_string(c.number) + " has no text");
    // emplace keeps the first entry, so n leads to the earlier category and the message can name
    // both places.
    const auto [n, newNumber] = byNumber.emplace(c.number, &c);
    if (!newNumber) Fault(c.where, "category number " + std::to_string(c.number) + " is also at line " +
                                       std::to_string(n->second->where.line) + " of " + n->second->where.file);
    const auto [m, newName] = byName.emplace(c.name, &c);
    if (!newName) Fault(c.where, "category name \"" + c.name + "\" is also at line " +
                                     std::to_string(m->second->where.line) + " of " + m->second->where.file);
  }
  // A pass of its own, because a reference may name a category that comes later or stands in
  // another source; byName has to be complete first.
  for (const Category& c : categories) {
    for (const std::vector<SourceLine>& page : c.pages) {
      if (static_cast<int>(page.size()) > kit::kHelpRows)
        Fault(page[kit::kHelpRows].where, "page of category " + std::to_string(c.number) + " over " +
                                              std::to_string(kit::kHelpRows) + " lines");
      for (const SourceLine& line : page) {
        // Fresh for each line, so a reference cannot run on into the next one.
        bool open = false;
        std::string name;
        const kit::HelpLine parsed = kit::ParseHelpLine(line.bytes, open, name);
        if (open) Fault(line.where, "cross-reference left open at the line's end");
        // Measures the text as shown, not the source bytes, which also hold the reference marks.
        if (static_cast<int>(parsed.shown.size()) > kit::kHelpColumns)
          Fault(line.where, "line of " + std::to_string(parsed.shown.size()) + " characters, over " +
                                std::to_string(kit::kHelpColumns));
        // On a line left open the last reference is passed over, as the line has its own fault
        // already and the name may be incomplete.
        for (const kit::HelpReference& r : parsed.references)
          if (!open || &r != &parsed.references.back())
            if (!byName.count(r.name)) Fault(line.where, "cross-reference to no category: \"" + r.name + "\"");
      }
    }
  }
  if (!g_errors.empty()) {
    for (const std::string& e : g_errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::fprintf(stderr, "zel830-helpc: %zu fault(s), %s not written\n", g_errors.size(), output.c_str());
    return 1;
  }

  std::string file = header + "\n";
  // One record more than there are categories, for the end record. The size is needed before the
  // index is written, because the offsets in it count from the start of the file.
  const std::size_t indexSize = (categories.size() + 1) * static_cast<std::size_t>(kit::kHelpRecordSize);
  std::string texts;
  std::vector<std::uint32_t> offsets;
  for (const Category& c : categories) {
    // At this point file holds only the header line, so the sum is header, index and the texts
    // before this one. It is right only if kHelpRecordSize equals what is written below: 2 bytes
    // of number, kHelpNameSize of name and 4 of offset.
    offsets.push_back(static_cast<std::uint32_t>(file.size() + indexSize + texts.size()));
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
      // Stands between pages, not after the last one, where *E follows instead.
      if (p > 0) texts += "*P\n";
      for (const SourceLine& line : c.pages[p]) texts += line.bytes + "\n";
    }
    texts += "*E\n";
  }
  for (std::size_t i = 0; i < categories.size(); ++i) {
    Put16(file, categories[i].number);
    std::string name = categories[i].name;
    // Filled with zero bytes to the fixed width, so that the records keep one length.
    name.resize(kit::kHelpNameSize, '\0');
    file += name;
    Put32(file, offsets[i]);
  }
  // The end record: number 0, which no category can have, an empty name and an offset with its
  // bits all set.
  Put16(file, 0);
  file += std::string(kit::kHelpNameSize, '\0');
  Put32(file, 0xFFFFFFFFu);
  file += texts;

  // Written under another name in the same directory first, so an existing help file stays as it
  // is until the rename puts the new one in its place.
  const std::string temporary = output + ".tmp";
  {
    // The stream has a block of its own so that it is closed, and its buffer written out, before
    // the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) {
      std::fprintf(stderr, "zel830-helpc: cannot write %s\n", temporary.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "zel830-helpc: cannot write %s\n", output.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
