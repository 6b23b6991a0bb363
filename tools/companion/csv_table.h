// Tables as RFC 4180 CSV, the way spreadsheets read and write them: cells separated by commas,
// records ended by CR LF (a lone LF is taken too), a cell with a comma, a quote or a line end in
// quotes with its quotes doubled. A UTF-8 byte order mark before the first cell is skipped.
#pragma once
#include <string>
#include <vector>

namespace companion {

using CsvRecord = std::vector<std::string>;

// The records of the text. A last record ended by the end of the text counts like any other.
// false with *error ("record 3: a quoted cell is not closed") when the text is no such table.
bool ParseCsv(const std::string& text, std::vector<CsvRecord>* records, std::string* error);

// One record as a line, quoted where it must be, ending in CR LF.
std::string CsvLine(const CsvRecord& cells);

}  // namespace companion
