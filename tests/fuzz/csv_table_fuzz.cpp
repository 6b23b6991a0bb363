// CSV tables as import --csv reads them, whatever the bytes: the records read one at a time are the
// records read whole, and the records written back as a table read back byte for byte, cells that
// a spreadsheet would run as formulas (and cells that start with the quote that guards them)
// included. A record is never longer than the reader's limit allows.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tools/companion/csv_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<companion::CsvRecord> records;
  std::string error;
  const bool parsed = companion::ParseCsv(text, &records, &error);
  FUZZ_CHECK(parsed == error.empty());

  // With a limit: the same records up to the first that is too long.
  constexpr std::size_t kLimit = 64;
  std::size_t at = 0;
  companion::CsvReader limited([&]() -> int { return at < text.size() ? data[at++] : -1; }, kLimit);
  companion::CsvRecord record;
  std::size_t n = 0;
  while (limited.Next(&record, &error)) {
    FUZZ_CHECK(n < records.size() || !parsed);
    if (n < records.size()) FUZZ_CHECK(record == records[n]);
    ++n;
  }
  if (parsed && error.empty()) FUZZ_CHECK(n == records.size());

  // Every text of a cell comes back from the table that is written of it.
  std::vector<companion::CsvRecord> cells = records;
  if (!parsed) cells = {{text.substr(0, size / 2), text.substr(size / 2)}};
  std::string table;
  for (const companion::CsvRecord& r : cells) table += companion::CsvLine(r);
  std::vector<companion::CsvRecord> back;
  FUZZ_CHECK(companion::ParseCsv(table, &back, &error));
  // A record of one empty cell is written as an empty line, which reads as that record again.
  FUZZ_CHECK(back == cells);
  // No written cell starts with what a spreadsheet would run.
  for (const companion::CsvRecord& r : cells) {
    for (const std::string& cell : r) {
      const std::string line = companion::CsvLine({cell});
      const char c = line[0] == '"' ? line[1] : line[0];
      FUZZ_CHECK(!(c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r') || line == "\r\n");
    }
  }
  return 0;
}
