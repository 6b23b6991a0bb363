// zel830-tool import over documents of every shape: it never throws or crashes, a document it
// refuses gets at least one "field: message" line, a record it builds imports back from its own
// export to the same bytes, and what it holds stays in proportion to the document.
//
// Input: the document itself.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "image/config_texts.h"
#include "image/data_file_record.h"
#include "image/image_session.h"
#include "image/pager_image.h"
#include "tests/common/fixed_year.h"
#include "tools/companion/config_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string document(reinterpret_cast<const char*>(data), size);
  // Each input on a session of its own. Import stamps the program year: a fixed one, so an input
  // runs the same in any year.
  image::ImageSession s;
  s.Year = test_common::FixedYear;
  image::DataFileRecord record{};
  std::vector<std::string> problems;
  const std::size_t mark = fuzz::HeapNow();
  fuzz::MarkHeap();
  const bool importedOnce = companion::ImportConfig(s, document, &record, &problems);
  FUZZ_CHECK_HEAP(mark, size);
  if (!importedOnce) {
    FUZZ_CHECK(!problems.empty());
    for (const std::string& p : problems) {
      const std::size_t colon = p.find(": ");
      FUZZ_CHECK(colon != std::string::npos && colon > 0);
    }
    return 0;
  }
  FUZZ_CHECK(problems.empty());
  image::CompleteRecord(record);
  image::UseRecord(s, record);
  const std::string again = companion::ExportConfig(s);
  image::DataFileRecord back{};
  const bool imported = companion::ImportConfig(s, again, &back, &problems);
  if (!imported) std::fprintf(stderr, "import refused its own export: %s\n", problems.empty() ? "" : problems[0].c_str());
  FUZZ_CHECK(imported);
  image::CompleteRecord(back);
  FUZZ_CHECK(std::memcmp(&back, &record, sizeof record) == 0);
  return 0;
}
