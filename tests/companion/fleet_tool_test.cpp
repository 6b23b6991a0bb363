// zel830-tool for a fleet: address and serial number clashes between files, machine-readable check
// and diff, and the differences of many files from one template.
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "image/ric_address.h"
#include "link/registry/registry.h"
#include "tests/companion/tool_fixture.h"

namespace tooltest {
namespace {

// Exercises the check and diff commands of zel830-tool over several pager files at once, comparing
// exit status, output and error text with literal expectations. The tests edit the image in the
// fixture's s_, save it under a file name and then run the tool on the saved names. Because s_
// keeps its contents between saves, each file differs from the one before only by what was changed
// in between, so the order of edits and saves matters. Across these tests, status 0 goes with
// nothing to report, 1 with clashes or differences and 2 with a command that could not be carried
// out.
class FleetToolTest : public ToolTest {
 protected:
  // A file with these addresses (seven digits each, "" for 0000000) and serial number ("" for one
  // never read from a pager).
  void Pager(const std::string& path, const char* const (&rics)[4], const char* serial) {
    // EncodeRic takes address numbers from 1, hence k + 1. All four are written on each call, with
    // zeros for "", so no address from an earlier file stays in s_.
    for (int k = 0; k < 4; ++k) image::EncodeRic(s_, k + 1, rics[k][0] != '\0' ? rics[k] : "0000000");
    if (serial[0] != '\0') {
      // Exactly ten bytes are copied, without a terminator, so a serial that is not empty must
      // have at least ten characters.
      std::memcpy(s_.PagerImage + image::SerialNumber, serial, 10);
    } else {
      // Ten 0xFF bytes mark the serial as unread; the last case of the clash test expects two such
      // files not to clash.
      std::memset(s_.PagerImage + image::SerialNumber, 0xFF, 10);
    }
    Save(path);
  }
};

TEST_F(FleetToolTest, ClashesOfAddressesAndSerialNumbersAreNamedWithTheirFilesAndFields) {
  // Each case is a pair of files with the exact output expected. Uses are listed in file order,
  // then address order: 0011502 as the 2nd address of a.830 and the 3rd and 4th of b.830 gives one
  // line with three uses.
  const struct {
    const char* name;
    const char* rics[2][4];
    const char* serials[2];
    int status;
    const char* out;
  } cases[] = {
      {"the same RIC 1 in two files",
       {{"0011501", "", "", ""}, {"0011501", "", "", ""}},
       {"1000000001", "1000000002"},
       1,
       "fleet: RIC 0011501 is used by a.830 (1st Address), b.830 (1st Address)\n"},
      {"the same RIC across fields",
       {{"0011501", "0011502", "", ""}, {"0011503", "", "0011502", "0011502"}},
       {"1000000001", "1000000002"},
       1,
       "fleet: RIC 0011502 is used by a.830 (2nd Address), b.830 (3rd Address), b.830 (4th Address)\n"},
      {"the same serial number in two files",
       {{"0011501", "", "", ""}, {"0011502", "", "", ""}},
       {"1000000001", "1000000001"},
       1,
       "fleet: serial number 1000000001 is in a.830, b.830\n"},
      {"both, addresses first",
       {{"0011501", "", "", ""}, {"0011501", "", "", ""}},
       {"1000000001", "1000000001"},
       1,
       "fleet: RIC 0011501 is used by a.830 (1st Address), b.830 (1st Address)\n"
       "fleet: serial number 1000000001 is in a.830, b.830\n"},
      {"none: one RIC twice in one file, unused addresses, no serial numbers",
       {{"0011501", "0011501", "", ""}, {"0011502", "", "", ""}},
       {"", ""},
       0,
       ""},
  };
  // Each pass writes a.830 and b.830 anew, so both must be saved before the tool runs or it would
  // read the previous case's files.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pager("a.830", c.rics[0], c.serials[0]);
    Pager("b.830", c.rics[1], c.serials[1]);
    const Result r = Tool("check --fleet a.830 b.830");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    // Without --fleet the files are only checked one by one.
    EXPECT_EQ(Tool("check a.830 b.830").status, 0);
  }
}

// With --registry the station's addresses take part: a file's address the registry holds for a
// pager clashes, a released one is free, and the registry alone clashes with nothing.
TEST_F(FleetToolTest, TheRegistrysAddressesTakePartWhenGiven) {
  {
    std::string error;
    // The handle lives only in this block, so it has gone out of scope before the tool opens the
    // same database.
    auto r = zlink::OpenRegistry("registry.sqlite3", zlink::RegistryAccess::kCreate, &error);
    ASSERT_NE(r, nullptr) << error;
    zlink::RegistryBatch b, got;
    bool resumed = false;
    b.name = "ward-1";
    b.templateChecksum = "1F2E";
    // The range holds nine addresses, and reservations take them from the bottom: the first gets
    // 2000001 and the second 2000002.
    b.ricFrom = 2000001;
    b.ricTo = 2000009;
    ASSERT_TRUE(r->StartBatch(b, &got, &resumed, &error)) << error;
    const auto used = r->ReserveNext("ward-1", "1000000007", "COM1");      // 2000001
    const auto released = r->ReserveNext("ward-1", "1000000008", "COM2");  // 2000002
    ASSERT_TRUE(r->MarkUsed(used.address.id, &error)) << error;
    ASSERT_TRUE(r->Release(released.address.id, &error)) << error;
  }
  Pager("a.830", {"2000001", "", "", ""}, "1000000001");
  // 2000002 was reserved and released, while 2000003 lies in the batch's range but was never
  // reserved. Neither may be reported, so belonging to a range is not enough to clash.
  Pager("b.830", {"2000002", "2000003", "", ""}, "1000000002");
  const Result r = Tool("check --fleet --registry registry.sqlite3 a.830 b.830");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "fleet: RIC 2000001 is used by a.830 (1st Address), registry (batch ward-1, pager 1000000007, used)\n");
  EXPECT_EQ(r.err, "");
  // The files alone do not clash; the registry is only taken with --fleet, and must be there.
  EXPECT_EQ(Tool("check --fleet a.830 b.830").status, 0);
  // The option is refused with status 2, which keeps a usage error apart from the status 1 of a
  // clash.
  const Result alone = Tool("check --registry registry.sqlite3 a.830");
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.err, "zel830-tool: check: --registry goes with --fleet\n");
  // A registry that does not exist must be an error rather than count as empty, since an empty one
  // would let clashes pass unnoticed. Only the file name is looked for in the message.
  const Result missing = Tool("check --fleet --registry none.sqlite3 a.830");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.sqlite3"), std::string::npos) << missing.err;
}

TEST_F(FleetToolTest, CheckJsonIsOneDocumentWithTheFindingsAndTheClashes) {
  // The 2nd and 4th addresses are chosen to fall in different frames: a pager's frame is its
  // address modulo 8, and 1230 gives 6 where 1231 gives 7. The file still counts as valid, with
  // the mismatch as a finding.
  Pager("a.830", {"0011501", "0001230", "", "0001231"}, "1000000001");
  Pager("b.830", {"0011501", "", "", ""}, "1000000002");
  const Result r = Tool("check --fleet --json a.830 b.830");
  EXPECT_EQ(r.status, 1) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  // Comparing parsed documents ignores key order, so the text position of "files" is tested
  // separately below: offset 4 is just past the brace, the newline and two spaces of indent.
  EXPECT_EQ(doc, nlohmann::json::parse(R"({
    "files": [
      {"file": "a.830", "valid": true,
       "findings": [{"field": "2nd Address", "message": "Addresses 2 & 4 should be in same frame!"}]},
      {"file": "b.830", "valid": true, "findings": []}],
    "fleet": {
      "addresses": [{"ric": "0011501", "uses": [{"file": "a.830", "field": "1st Address"},
                                                {"file": "b.830", "field": "1st Address"}]}],
      "serials": []}})"));
  // The keys in a fixed order, for scripts that compare documents as text.
  EXPECT_EQ(r.out.find("\"files\""), 4u) << r.out;
  const Result plain = Tool("check --json b.830");
  EXPECT_EQ(plain.status, 0);
  // Subscripting a json object that is not const adds a missing key as null, so this holds when
  // "fleet" is absent as well as when it is null.
  EXPECT_EQ(nlohmann::json::parse(plain.out)["fleet"], nullptr);
}

TEST_F(FleetToolTest, DiffAgainstATemplateNamesEachFileAndJsonHasStableKeys) {
  Save("base.830");
  s_.PagerImage[31] |= 0x10;  // VIBRATE No
  Save("one.830");
  // Clearing the bit again leaves two.830 different from the template in its 1st address alone.
  // The complement is an int, so it is cast back to a byte.
  s_.PagerImage[31] &= static_cast<std::uint8_t>(~0x10);
  image::EncodeRic(s_, 1, "0012345");
  Save("two.830");

  // The template is also passed as a file to compare; it has no differences and so gets no line,
  // while the other two still make the status 1.
  const Result lines = Tool("diff --template base.830 one.830 two.830 base.830");
  EXPECT_EQ(lines.status, 1) << lines.err;
  EXPECT_EQ(lines.out, "one.830: VIBRATE: Yes -> No\ntwo.830: 1st Address: 0011501 -> 0012345\n");
  EXPECT_EQ(Tool("diff --template base.830 base.830").status, 0);

  const Result json = Tool("diff --json --template base.830 one.830 base.830");
  EXPECT_EQ(json.status, 1);
  // Compared as text, so key order, indentation and the final newline are all fixed here. Unlike
  // the plain listing, the JSON keeps a file without differences, with an empty array.
  EXPECT_EQ(json.out,
            "{\n"
            "  \"template\": \"base.830\",\n"
            "  \"files\": [\n"
            "    {\n"
            "      \"file\": \"one.830\",\n"
            "      \"differences\": [\n"
            "        {\n"
            "          \"field\": \"VIBRATE\",\n"
            "          \"from\": \"Yes\",\n"
            "          \"to\": \"No\"\n"
            "        }\n"
            "      ]\n"
            "    },\n"
            "    {\n"
            "      \"file\": \"base.830\",\n"
            "      \"differences\": []\n"
            "    }\n"
            "  ]\n"
            "}\n");
  // Without a template the two files are compared directly, and the document has "from" and "to"
  // in place of "template" and "files". VIBRATE reads No to Yes because only one.830 has the bit
  // set.
  const Result two = Tool("diff --json one.830 two.830");
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(nlohmann::json::parse(two.out), nlohmann::json::parse(R"({"from": "one.830", "to": "two.830",
      "differences": [{"field": "VIBRATE", "from": "No", "to": "Yes"},
                      {"field": "1st Address", "from": "0011501", "to": "0012345"}]})"));
  // One file without a template has nothing to be compared with, so the tool must stop with status
  // 2 and print nothing on standard output.
  const Result usage = Tool("diff one.830");
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "");
}

}  // namespace
}  // namespace tooltest
