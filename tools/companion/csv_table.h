// Tables as RFC 4180 CSV, the way spreadsheets read and write them: cells separated by commas,
// records ended by CR LF (a lone LF is taken too), a cell with a comma, a quote or a line end in
// quotes with its quotes doubled. A UTF-8 byte order mark before the first cell is skipped.
//
// A cell a spreadsheet would run as a formula (one that starts with '=', '+', '-', '@', a tab or
// a CR) is written in the form spreadsheets keep as text, with a leading '; a cell that starts
// with ' and then one of those or a second ' gets one more, so that reading takes exactly one
// away and every text comes back byte for byte ("'abc" is written and read as it is).
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace companion {

using CsvRecord = std::vector<std::string>;

// Reads records one at a time from a source of bytes (a byte 0-255, or -1 at the end), so a table
// of any length takes the memory of one record.
class CsvReader {
 public:
  // limit: the most bytes one record may take (0: no limit); a longer one is refused by name.
  explicit CsvReader(std::function<int()> source, std::size_t limit = 0)
      : source_(std::move(source)), limit_(limit) {}
  // The next record into *record: true; false at the end (*error empty) or when the text is no
  // such table (*error "record 3: a quoted cell is not closed"). A last record ended by the end
  // of the text counts like any other.
  bool Next(CsvRecord* record, std::string* error);
  // Records read so far.
  std::size_t Count() const { return count_; }

 private:
  int Get();
  void Unget(int c);
  std::function<int()> source_;
  std::size_t limit_;
  std::vector<int> ahead_;  // bytes read ahead, the next one last
  bool started_ = false;
  std::size_t count_ = 0;
};

// The records of the text. false with *error when the text is no such table.
bool ParseCsv(const std::string& text, std::vector<CsvRecord>* records, std::string* error);

// One record as a line, quoted where it must be, ending in CR LF.
std::string CsvLine(const CsvRecord& cells);

}  // namespace companion
