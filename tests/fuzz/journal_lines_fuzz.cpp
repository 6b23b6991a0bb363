// The programming journal read back from a file of any bytes: it never throws or crashes, every
// line is a record or a reason, a record written again reads back as the same line, and what the reader
// holds stays in proportion to the file, however long or deeply nested a line.
//
// Input: the journal file itself.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScratchDirectory();
  {
    std::ofstream out("journal.jsonl", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::size_t mark = fuzz::HeapNow();
  fuzz::MarkHeap();
  long records = 0, bad = 0;
  std::string error;
  const bool read = zlink::ReadJournal(
      "journal.jsonl",
      [&](const zlink::JournalRecord& r) {
        ++records;
        zlink::JournalRecord back;
        std::string reason;
        // Written again, a record reads back as what writes the same line.
        const std::string line = zlink::JournalLine(r);
        FUZZ_CHECK(zlink::ParseJournalLine(line, &back, &reason));
        FUZZ_CHECK(zlink::JournalLine(back) == line);
      },
      [&](long line, const std::string& reason) {
        FUZZ_CHECK(line > 0 && !reason.empty());
        ++bad;
      },
      &error, true);
  FUZZ_CHECK(read);
  FUZZ_CHECK_HEAP(mark, size);
  return 0;
}
