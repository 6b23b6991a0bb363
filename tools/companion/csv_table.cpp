/*
 * Reads CSV text in one pass, character by character, and writes single records back as lines. The
 * parser carries two flags, one for being inside quotes and one for a quoted cell just closed, and
 * both decide what a comma, quote or line end means.
 */
#include "tools/companion/csv_table.h"

namespace companion {

bool ParseCsv(const std::string& text, std::vector<CsvRecord>* records, std::string* error) {
  records->clear();
  std::size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  CsvRecord record;
  std::string cell;
  bool quoted = false, afterQuote = false;
  auto endRecord = [&] {
    record.push_back(cell);
    records->push_back(record);
    record.clear();
    cell.clear();
    afterQuote = false;
  };
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        cell += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else {
        quoted = false;
        afterQuote = true;
      }
      continue;
    }
    if (c == ',') {
      record.push_back(cell);
      cell.clear();
      afterQuote = false;
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      endRecord();
    } else if (afterQuote) {
      *error = "record " + std::to_string(records->size() + 1) + ": text after a quoted cell's closing quote";
      return false;
    } else if (c == '"' && cell.empty()) {
      // A quote opens a quoted cell only while the cell is empty; in 5"x it is kept as plain text.
      quoted = true;
    } else {
      cell += c;
    }
  }
  if (quoted) {
    *error = "record " + std::to_string(records->size() + 1) + ": a quoted cell is not closed";
    return false;
  }
  // Text that ends in a line end adds no empty record here. A final "a," still gives two cells,
  // and a final pair of quotes gives one empty cell because afterQuote is set.
  if (!cell.empty() || !record.empty() || afterQuote) endRecord();
  return true;
}

std::string CsvLine(const CsvRecord& cells) {
  std::string line;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (k > 0) line += ',';
    const std::string& c = cells[k];
    if (c.find_first_of(",\"\r\n") == std::string::npos) {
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
