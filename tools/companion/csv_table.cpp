#include "tools/companion/csv_table.h"

#include <utility>

namespace companion {
namespace {

constexpr char kTextMark = '\'';

bool StartsFormula(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// Whether a cell as written starts with a text mark that was put there (and is taken away).
bool Marked(const std::string& cell) {
  return cell.size() > 1 && cell[0] == kTextMark && (StartsFormula(cell[1]) || cell[1] == kTextMark);
}

// The text as a cell: marked when a spreadsheet would run it, or when reading would take a mark
// of its own away.
std::string Protected(const std::string& text) {
  if (!text.empty() && (StartsFormula(text[0]) || (text[0] == kTextMark && Marked(text)))) return kTextMark + text;
  return text;
}

}  // namespace

int CsvReader::Get() {
  if (ahead_.empty()) return source_();
  const int c = ahead_.back();
  ahead_.pop_back();
  return c;
}

void CsvReader::Unget(int c) { ahead_.push_back(c); }

bool CsvReader::Next(CsvRecord* record, std::string* error) {
  record->clear();
  error->clear();
  if (!started_) {
    started_ = true;
    // A byte order mark is skipped; bytes that only begin like one are text.
    int bom[3];
    int n = 0;
    for (const int want : {0xEF, 0xBB, 0xBF}) {
      bom[n] = Get();
      if (bom[n++] != want) break;
    }
    if (n < 3 || bom[2] != 0xBF)
      while (n > 0) Unget(bom[--n]);
  }
  std::string cell;
  bool quoted = false, afterQuote = false, any = false;
  const auto endCell = [&] {
    record->push_back(Marked(cell) ? cell.substr(1) : cell);
    cell.clear();
    afterQuote = false;
  };
  std::size_t taken = 0;
  for (int c; (c = Get()) >= 0;) {
    any = true;
    if (limit_ != 0 && ++taken > limit_) {
      *error = "record " + std::to_string(count_ + 1) + ": longer than " + std::to_string(limit_) + " bytes";
      return false;
    }
    const char ch = static_cast<char>(c);
    if (quoted) {
      if (ch != '"') {
        cell += ch;
        continue;
      }
      const int next = Get();
      if (next == '"') {
        cell += '"';
      } else {
        Unget(next);
        quoted = false;
        afterQuote = true;
      }
      continue;
    }
    if (ch == ',') {
      endCell();
      continue;
    }
    if (ch == '\r') {
      const int next = Get();
      if (next == '\n') {
        endCell();
        ++count_;
        return true;
      }
      Unget(next);
    } else if (ch == '\n') {
      endCell();
      ++count_;
      return true;
    }
    if (afterQuote) {
      *error = "record " + std::to_string(count_ + 1) + ": text after a quoted cell's closing quote";
      return false;
    }
    if (ch == '"' && cell.empty()) {
      quoted = true;
    } else {
      cell += ch;
    }
  }
  if (quoted) {
    *error = "record " + std::to_string(count_ + 1) + ": a quoted cell is not closed";
    return false;
  }
  if (!any) return false;
  endCell();
  ++count_;
  return true;
}

bool ParseCsv(const std::string& text, std::vector<CsvRecord>* records, std::string* error) {
  records->clear();
  std::size_t at = 0;
  CsvReader reader([&]() -> int { return at < text.size() ? static_cast<unsigned char>(text[at++]) : -1; });
  for (CsvRecord record; reader.Next(&record, error);) records->push_back(record);
  return error->empty();
}

std::string CsvLine(const CsvRecord& cells) {
  std::string line;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (k > 0) line += ',';
    const std::string c = Protected(cells[k]);
    // A byte order mark at the start of a table is skipped: a cell that starts with one is quoted.
    if (c.find_first_of(",\"\r\n") == std::string::npos && c.rfind("\xEF\xBB\xBF", 0) != 0) {
      line += c;
      continue;
    }
    line += '"';
    for (char ch : c) line.append(ch == '"' ? 2 : 1, ch);
    line += '"';
  }
  return line + "\r\n";
}

}  // namespace companion
