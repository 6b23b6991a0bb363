// The two printouts as text: the configuration sheet line by line against its formats, the hex
// dump's rows and character column, and the 199-character cut of one printed piece.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/hex_dump.h"
#include "files/print_text.h"
#include "files/printout_sheet.h"
#include "image/character_code.h"
#include "image/data_file_record.h"
#include "image/editor_texts.h"
#include "image/field_tables.h"
#include "image/pager_image.h"
#include "tests/image/image_fixture.h"

namespace {

// Builds the configuration sheet and the hex dump as strings from the fixture's session and
// compares them with fixed text down to the blanks. A test first changes comments, option fields,
// titles or the memory byte and then calls SheetText or HexDumpText, because the text shows the
// session as it stands at the call. Lines splits such a text, and LineStarting and DumpRows pick
// rows out of it, so a check can look at one row alone. The memory byte matters to both printouts:
// it decides whether the sheet shows information services and how many rows the dump has.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  // The piece after the last newline is kept even when it is empty, so two lines that both end in
  // a newline give three entries. This is how the closing form feed of the sheet comes to stand as
  // an entry of its own.
  lines.push_back(text.substr(start));
  return lines;
}

int Count(const std::string& text, char c) {
  int n = 0;
  for (char t : text) n += t == c;
  return n;
}

const std::string kTitleLine = "Quorvanta K930S ZEL830 Programmer V01.13 20-03-97";
const std::string kRule(73, '=');

class SheetTest : public image::testing::SessionTest<files::FileSession> {
 protected:
  // Values that no test sets, such as 512 baud or 7k of memory, come from these defaults, so a
  // changed default also changes the expected lines below.
  void SetUp() override { BuildDefaults(); }
  // Returned by reference, so a strcpy into one of its fields changes the session that SheetText
  // prints.
  image::PrintComments& Comments() { return s.Record.printComments; }
  // The sheet's line that starts with the text, "" when none does.
  static std::string LineStarting(const std::string& sheet, const std::string& start) {
    // Searching backwards from position 0 can match only at position 0, which makes this a prefix
    // test. The first matching line wins when several start alike.
    for (const std::string& l : Lines(sheet))
      if (l.rfind(start, 0) == 0) return l;
    return "";
  }
  // Makes RIC r FC f an information service with the Max Len byte, the enable bit and a title.
  void MakeService(int ric, int fc, std::uint8_t maxLength, int enable, const char* title) {
    // Services are numbered from RIC 2 with four function codes each: RIC 2 FC 1 is 4 * 0 + 1 = 1
    // and RIC 4 FC 3 is 4 * 2 + 3 = 11. RIC 1 would give a negative index into the tables.
    const int service = 4 * (ric - 2) + fc;
    // Bit 6 is set here, which stands for the large memory. A test that wants services on a small
    // pager has to write its own memory byte after this call.
    s.PagerImage[image::MemoryByte] = 0xFF;
    image::SetField(s, image::InfoServicesPresent, 0x0F, 1);
    image::SetField(s, image::ServiceFlagTable[service], 1);
    image::SetField(s, image::ServiceTable[2 * service + 1], enable);
    s.PagerImage[image::ServiceMaxLength + service] = maxLength;
    const int slot = image::ServiceTitleSlot(ric, fc);
    std::memset(s.PagerImage + slot, ' ', image::ServiceTitleSlotSize);
    std::memcpy(s.PagerImage + slot, title, std::strlen(title));
    // A title of exactly 16 characters fills its field and gets no end mark, so the printing has
    // to stop by length; a shorter one such as NEWS stops at the mark.
    if (std::strlen(title) < 16) s.PagerImage[slot + std::strlen(title)] = image::EndOfLine;
  }
  // The slot holds a mark byte, the text and an end mark, so a title takes two bytes more than its
  // characters: 26 for one of 24. The length is not checked against the slot size here.
  void SetReceiverTitle(int ric, int fc, const char* title) {
    const int slot = image::ReceiverTitleSlot(ric, fc);
    std::memset(s.PagerImage + slot, 0, image::ReceiverTitleSlotSize);
    s.PagerImage[slot] = image::TitleStoredMark;
    std::memcpy(s.PagerImage + slot + 1, title, std::strlen(title));
    s.PagerImage[slot + 1 + std::strlen(title)] = image::EndOfLine;
  }
};

TEST_F(SheetTest, WithoutCommentsTheOptionsFollowTheTitleWithoutARule) {
  const std::string sheet = files::SheetText(s);
  const std::vector<std::string> lines = Lines(sheet);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], kTitleLine);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "VIBRATE             Yes         BAUD                512         ");
  EXPECT_EQ(lines[3], "MEMORY              7k          DATA POLARITY       Normal      ");
  // The one rule left is the one before the function codes.
  int rules = 0;
  // A comment block would bring a second rule after it, so a count of 1 shows that an empty block
  // leaves out its rule as well.
  for (const std::string& l : lines) rules += l == kRule;
  EXPECT_EQ(rules, 1);
}

TEST_F(SheetTest, ACommentOnLineThreeOnlyHasTwentyBlanksForItsLabel) {
  std::strcpy(Comments().comments[2], "third line");
  const std::string sheet = files::SheetText(s);
  // Comment text starts at offset 21 whether or not the line has a label: "Comments:" is 9
  // characters and 12 blanks follow. The label belongs to the first comment line, so the third one
  // standing alone is printed without it.
  const std::string want = kTitleLine + "\n\n" + "                     third line\n" + "\n" + kRule +
                           "\nVIBRATE             Yes         BAUD      ";
  EXPECT_EQ(sheet.substr(0, want.size()), want);
}

TEST_F(SheetTest, EveryHeadFieldAndCommentLineWithItsLabel) {
  std::strcpy(Comments().operatorName, "Sam Engineer");
  std::strcpy(Comments().date, "24-12-2026");
  std::strcpy(Comments().fileReference, "JOB1");
  // Lines two to four stay empty and are left out of the sheet, so the fifth is expected directly
  // under the first.
  std::strcpy(Comments().comments[0], "first");
  std::strcpy(Comments().comments[4], "fifth");
  const std::vector<std::string> lines = Lines(files::SheetText(s));
  const std::vector<std::string> want = {kTitleLine,
                                         "",
                                         "Operator Name:       Sam Engineer",
                                         "Date:                24-12-2026",
                                         "File Reference:      JOB1",
                                         "Comments:            first",
                                         "                     fifth",
                                         "",
                                         kRule,
                                         "VIBRATE             Yes         BAUD                512         "};
  ASSERT_GE(lines.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(want.size())), want);
}

TEST_F(SheetTest, AFortyCharacterCommentWithNationalCharactersIsPrintedWhole) {
  // 0x8E, 0x99, 0x9A: A, O and U with umlaut in code page 437.
  const std::string comment = "Pr\x8E" "fung \x99l \x9A" "ber 40 Zeichen lang 12345678";
  // The literal is split after \x8E and \x9A because the letters f and b that follow are hex
  // digits and would be taken into the escape. This check guards the count of 40 against such a
  // slip.
  ASSERT_EQ(comment.size(), 40u);
  std::strcpy(Comments().comments[0], comment.c_str());
  EXPECT_EQ(LineStarting(files::SheetText(s), "Comments:"), "Comments:            " + comment);
}

TEST_F(SheetTest, TheMiddleBlockOfMessagesOverrideAndAddresses) {
  const std::vector<std::string> lines = Lines(files::SheetText(s));
  const std::vector<std::string> want = {
      "",
      "Switch on Message    Quorvanta",
      "Serial Port Message  Program Mode",
      "",
      "2nd Address Silent Override     No",
      "1st Address         0011501     2nd Address         0000000     ",
      "3rd Address         0000000     4th Address         0000000     ",
      "",
      "Out of Range        None        Extended Alert      Yes         ",
  };
  ASSERT_GE(lines.size(), 4 + want.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 4 + static_cast<long>(want.size())), want);
  EXPECT_EQ(LineStarting(files::SheetText(s), "Auto Delete"), "Auto Delete         7 days      Test Mode           No          ");
  EXPECT_EQ(LineStarting(files::SheetText(s), "Serial No-Mask"), "Serial No-Mask      XXXXXXXXXX-XX");
}

TEST_F(SheetTest, TheOverrideReadsYesOrNo) {
  const struct {
    int bit;
    const char* want;
  } cases[] = {{0, "2nd Address Silent Override     No"}, {1, "2nd Address Silent Override     Yes"}};
  // The prefix finds the override line because it is the first to start that way; the row with the
  // 2nd address itself begins with "1st Address".
  for (const auto& c : cases) {
    image::SetField(s, image::OptionTable[4], c.bit);
    EXPECT_EQ(LineStarting(files::SheetText(s), "2nd Address"), c.want) << c.bit;
  }
}

TEST_F(SheetTest, AnOptionValueWithoutATextPrintsBlanks) {
  image::SetField(s, image::OptionTable[7], 11);  // OOR Timeout: 11 has no text
  // The missing value still takes its 12 columns, so the next label stays at offset 32 (20 for the
  // label and 12 blanks).
  EXPECT_EQ(LineStarting(files::SheetText(s), "OOR Timeout"),
            "OOR Timeout                     Low Battery Warn    Visual Only ");
}

TEST_F(SheetTest, WithoutInformationServicesTheReceiverTitlesFollowSevenBlanks) {
  s.PagerImage[image::MemoryByte] = 0x3F;
  SetReceiverTitle(1, 0, "ABCDEFGHIJKLMNOPQRSTUVWX");  // 24 characters
  SetReceiverTitle(3, 2, "Short");
  const std::string sheet = files::SheetText(s);
  const std::vector<std::string> lines = Lines(sheet);
  // Ends at the rule before the function codes. Without a rule it reaches the number of lines, and
  // the assertion below stops the test before any row is indexed.
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != kRule) ++at;
  ASSERT_LT(at + 19, lines.size());
  EXPECT_EQ(lines[at + 1], "                     Decode  Beep                                           ");
  EXPECT_EQ(lines[at + 2], "                    Function Type           Receiver Stored Message         ");
  EXPECT_EQ(lines[at + 3], "RIC 1 Function Code 0   N      1           ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(lines[at + 4], "      Function Code 1   T      2                                   ");
  // Two heading lines follow the rule, so a row is at + 3 + 4 * (RIC - 1) + FC: for RIC 3 FC 2
  // that is at + 3 + 8 + 2 = at + 13. The last row, RIC 4 FC 3, is at + 18, with the form feed
  // right after it.
  EXPECT_EQ(lines[at + 13], "      Function Code 2   T      3           Short                   ");
  EXPECT_EQ(lines[at + 18], "      Function Code 3   A      4                                   ");
  EXPECT_EQ(lines[at + 19], "\f");
  EXPECT_EQ(Count(sheet, '\f'), 1);
  EXPECT_EQ(sheet.back(), '\f');
}

TEST_F(SheetTest, InformationServicesWithMaxLenEnableAndTitle) {
  // The two calls cover both title endings, both enable values and the first and last RIC that can
  // hold a service. Max Len 0 prints as 90, while 6 prints as 180.
  MakeService(2, 1, 0, 1, "NEWS");         // Max Len empty: printed as " 90"
  MakeService(4, 3, 6, 0, "SIXTEEN CHARS 16");
  SetReceiverTitle(2, 0, "Receiver two");
  const std::string sheet = files::SheetText(s);
  EXPECT_EQ(LineStarting(sheet, "                     Decode"),
            "                     Decode  Beep  Service  Receiver Stored Message  Service");
  EXPECT_EQ(LineStarting(sheet, "                    Function"),
            "                    Function Type  Max Len  **>Information Title<**  Enable ");
  const std::vector<std::string> lines = Lines(sheet);
  // Counting from the RIC 2 row makes the offset of a row equal to its service number, so RIC 4 FC
  // 3 stands at ric2 + 11.
  std::size_t ric2 = 0;
  while (ric2 < lines.size() && lines[ric2].rfind("RIC 2 ", 0) != 0) ++ric2;
  ASSERT_LT(ric2 + 11, lines.size());
  EXPECT_EQ(lines[ric2], "RIC 2 Function Code 0   N      1           Receiver two            ");
  EXPECT_EQ(lines[ric2 + 1], "      Function Code 1   S      2     90    **> NEWS             <**   Yes");
  EXPECT_EQ(lines[ric2 + 11], "      Function Code 3   S      4    180    **> SIXTEEN CHARS 16 <**   No");
  // The one thing printing writes: the empty Max Len text.
  EXPECT_STREQ(s.FieldTexts[image::ServiceTextsEntry + 2 * 1], " 90");
}

TEST_F(SheetTest, ServiceFlagsOfASmallPagerAreNotShown) {
  MakeService(2, 1, 6, 1, "NEWS");
  // Has to come after MakeService, which writes 0xFF to the same byte. The service flags stay set,
  // so the memory byte alone must hide them.
  s.PagerImage[image::MemoryByte] = 0x3F;
  const std::string sheet = files::SheetText(s);
  EXPECT_EQ(LineStarting(sheet, "                     Decode"),
            "                     Decode  Beep                                           ");
  // Both searches give npos when no "**>" is printed at all; together the two checks exclude the
  // heading and any service title.
  EXPECT_EQ(sheet.find("**>"), sheet.find("**>Information"));
  EXPECT_EQ(sheet.find("**>Information"), std::string::npos);
}

TEST_F(SheetTest, AFieldWithoutItsTerminatorIsReadOnlyToItsEnd) {
  // The field is 11 bytes, a date of ten characters and its NUL. Eleven D's are therefore
  // expected, and nothing of REF behind them.
  std::memset(Comments().date, 'D', sizeof Comments().date);  // no NUL: runs into the reference
  std::strcpy(Comments().fileReference, "REF");
  EXPECT_EQ(LineStarting(files::SheetText(s), "Date:"), "Date:                " + std::string(11, 'D'));
}

// The sheet reads the working data and changes none of it, whatever bytes the decoding steps would
// tidy: an image as read from a pager keeps them for the next programming run to compare.
TEST_F(SheetTest, PrintingLeavesTheWorkingDataAsItWas) {
  const struct {
    int offset;
    std::uint8_t value;
  } cases[] = {
      {image::MemoryByte, 0xF4},  // an 8 KB pager as read: not the 0x40 the editor stores
      {image::MemoryByte, 0x3E},
      {30, 0xF1},                 // option bits the editor clears with bit 1 clear
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    BuildDefaults();
    s.PagerImage[c.offset] = c.value;
    // Copied after the odd byte is set, so the comparison shows what printing did and not what the
    // test wrote.
    const image::DataFileRecord before = s.Record;
    const int edited = s.DataEditedFlag;
    files::SheetText(s);
    EXPECT_EQ(std::memcmp(&before, &s.Record, sizeof before), 0);
    EXPECT_EQ(s.PagerImage[c.offset], c.value);
    EXPECT_EQ(s.DataEditedFlag, edited);
  }
}

class HexDumpTest : public image::testing::SessionTest<files::FileSession> {};

// Keeps the lines with an address of four characters and three blanks. The column heading has the
// same blanks and is excluded by its word; the length test comes first because substr throws when
// it starts past the end of a short line.
std::vector<std::string> DumpRows(const std::string& dump) {
  std::vector<std::string> rows;
  for (const std::string& l : Lines(dump))
    if (l.size() > 7 && l.substr(4, 3) == "   " && l.rfind("Addr", 0) != 0) rows.push_back(l);
  return rows;
}

TEST_F(HexDumpTest, HeadingAndTheEnd) {
  const std::string dump = files::HexDumpText(s);
  // 138 characters are the title line and its empty line (67), the column heading (64) and the
  // first address with its three blanks (7).
  EXPECT_EQ(dump.substr(0, 138),
            "Quorvanta K930S ZEL830 Programmer V01.13 20-03-97  -  Hex Display\n\n"
            "Addr    0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F    ASCII\n0000   ");
  EXPECT_EQ(dump.substr(dump.size() - 3), ".\n\f");
  EXPECT_EQ(Count(dump, '\f'), 1);
}

// Bit 6 alone counts: 0x80 and 0xBF have bit 7 set and still give the small dump. 128 rows of 16
// bytes are 0x800 bytes, so the last address is 07F0; 512 rows are 0x2000 bytes and end at 1FF0.
TEST_F(HexDumpTest, RowsFollowBitSixOfTheMemoryByte) {
  const struct {
    std::uint8_t memory;
    std::size_t rows;
    const char* last;
  } cases[] = {
      {0x00, 128, "07F0"}, {0x3F, 128, "07F0"}, {0x40, 512, "1FF0"}, {0x7F, 512, "1FF0"},
      {0x80, 128, "07F0"}, {0xBF, 128, "07F0"}, {0xC0, 512, "1FF0"}, {0xFF, 512, "1FF0"},
  };
  for (const auto& c : cases) {
    s.PagerImage[image::MemoryByte] = c.memory;
    const std::vector<std::string> rows = DumpRows(files::HexDumpText(s));
    ASSERT_EQ(rows.size(), c.rows) << int{c.memory};
    EXPECT_EQ(rows.front().substr(0, 4), "0000");
    EXPECT_EQ(rows.back().substr(0, 4), c.last) << int{c.memory};
  }
}

TEST_F(HexDumpTest, ARowInHexAndPlainSevenBitCharacters) {
  const std::uint8_t bytes[16] = {0x9F, 0xC1, 0x00, 0x1F, 0x20, 0x41, 0x7E, 0x7F,
                                  0x80, 0xA0, 0xE1, 0xFF, 0x30, 0x5B, 0x0D, 0x03};
  // Offset 0x7F0 is row 127, the last of a small dump; the test relies on the memory byte having
  // bit 6 clear.
  std::memcpy(s.PagerImage + 0x7F0, bytes, 16);
  const std::vector<std::string> rows = DumpRows(files::HexDumpText(s));
  ASSERT_EQ(rows.size(), 128u);
  // Bit 7 is dropped before a character is chosen: 0xC1 becomes 0x41, A, and 0x9F becomes 0x1F,
  // which prints as a dot like the other codes below 0x20. 0x7F is passed through as it is. The
  // literal is split so that the 0 after \x7F is not read as part of the escape.
  EXPECT_EQ(rows[127], "07F0   9F C1 00 1F 20 41 7E 7F 80 A0 E1 FF 30 5B 0D 03   .A.. A~\x7F. a\x7F" "0[..");
}

TEST(PrintText, OnePieceIsCutTo199Characters) {
  files::TextTarget text;
  const std::string longer(300, 'x');
  files::PrintText(text, "%s", longer.c_str());
  EXPECT_EQ(text.Text(), std::string(199, 'x'));
  // A NUL counts as one printed character: it is added to the 199 already there, so the target
  // must go by the length of a piece and not stop at a zero byte.
  files::PrintText(text, "%c", 0);
  EXPECT_EQ(text.Text().size(), 200u);
  EXPECT_EQ(text.Text().back(), '\0');
}

}  // namespace
