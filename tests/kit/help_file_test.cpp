// The help file reader without a screen: the index, reference parsing, pages and their layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/help_file.h"
#include "tests/kit/help_file_fixture.h"

namespace {

using namespace kit;

TEST(HelpLineTest, CaretsAreTakenOut) {
  struct Ref {
    int column;
    const char* name;
    int length;
  };
  struct Case {
    const char* line;
    bool openBefore;
    const char* shown;
    std::vector<Ref> refs;
    bool openAfter;
  };
  const Case cases[] = {
      {"See ^Options^ and ^^caret", false, "See Options and ^caret", {{4, "Options", 7}}, false},
      {"^A^^B^", false, "A^B", {{0, "A^B", 3}}, false},  // "^^" inside a reference: a caret of its name
      {"^^^X^", false, "^X", {{1, "X", 1}}, false},
      {"^One^ ^Two words^", false, "One Two words", {{0, "One", 3}, {4, "Two words", 9}}, false},
      {"open ^Left", false, "open Left", {{5, "Left", 4}}, true},
      {"Right^ after", true, "Right after", {{0, "partRight", 5}}, false},
      {"^^", false, "^", {}, false},
      {"", true, "", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool open = c.openBefore;
    std::string name = c.openBefore ? "part" : "";
    const HelpLine line = ParseHelpLine(c.line, open, name);
    EXPECT_EQ(line.shown, c.shown);
    EXPECT_EQ(open, c.openAfter);
    ASSERT_EQ(line.references.size(), c.refs.size());
    for (std::size_t i = 0; i < c.refs.size(); ++i) {
      EXPECT_EQ(line.references[i].column, c.refs[i].column);
      EXPECT_EQ(line.references[i].name, c.refs[i].name);
      EXPECT_EQ(line.references[i].length, c.refs[i].length);
    }
  }
}

TEST(HelpLineTest, AReferenceOpenAtALineEndNamesBothParts) {
  bool open = false;
  std::string name;
  ParseHelpLine("see ^Read", open, name);
  const HelpLine next = ParseHelpLine("Full^ now", open, name);
  ASSERT_EQ(next.references.size(), 1u);
  EXPECT_EQ(next.references[0].name, "ReadFull");
}

HelpFile FileOf(const std::string& bytes) {
  HelpFile f;
  f.bytes = bytes;
  ParseHelpFile(f);
  return f;
}

TEST(HelpIndexTest, RecordsUpToTheEndRecordOrTheFilesEnd) {
  using help_test::HelpFileBytes;
  const HelpFile whole = FileOf(HelpFileBytes({{7, "Seven", "a\n"}, {300, "Three hundred", "b\n"}}));
  ASSERT_TRUE(whole.headerValid);
  ASSERT_EQ(whole.index.size(), 2u);
  EXPECT_EQ(whole.index[1].category, 300);
  EXPECT_EQ(FindHelpCategory(whole, 300), &whole.index[1]);
  EXPECT_EQ(FindHelpName(whole, "Seven"), &whole.index[0]);
  EXPECT_EQ(FindHelpName(whole, "seven"), nullptr);  // names match exactly
  EXPECT_EQ(FindHelpCategory(whole, 8), nullptr);

  // No end record: the index runs to the file's end, a partial record is not one.
  const std::string noEnd = HelpFileBytes({{7, "Seven", ""}}, "*I x\n", false);
  EXPECT_EQ(FileOf(noEnd.substr(0, 5 + 36)).index.size(), 1u);
  EXPECT_EQ(FileOf(noEnd.substr(0, 5 + 35)).index.size(), 0u);

  // A name without its NUL ends with its field.
  std::string full = HelpFileBytes({{7, std::string(30, 'N'), "a\n"}});
  EXPECT_EQ(FileOf(full).index[0].name, std::string(30, 'N'));

  // A header line longer than one read: the index starts after the read's 79 bytes.
  const std::string longHeader = "*I" + std::string(77, '-');
  const HelpFile f = FileOf(HelpFileBytes({{9, "Nine", "x\n"}}, longHeader));
  ASSERT_EQ(f.index.size(), 1u);
  EXPECT_EQ(f.index[0].category, 9);

  EXPECT_FALSE(FileOf("").headerValid);
  EXPECT_FALSE(FileOf("*").headerValid);
  EXPECT_TRUE(FileOf("*I").headerValid);
}

TEST(HelpPageTest, PagesCountFromTheStartAndStopAtTheLast) {
  const HelpFile f = FileOf(std::string("*I\n") + std::string(36, '\0') + "one\n*P\ntwo\n*P\nthree\n*E\nafter\n");
  const std::int32_t start = 3 + 36;
  struct Case {
    int asked;
    int number;
    const char* first;
    bool more;
  };
  const Case cases[] = {{0, 0, "one", true}, {1, 1, "two", true}, {2, 2, "three", false}, {5, 2, "three", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const HelpPage p = ReadHelpPage(f, start, c.asked);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.number, c.number);
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].shown, c.first);
    EXPECT_EQ(p.morePages, c.more);
  }
  EXPECT_FALSE(ReadHelpPage(f, -2, 0).valid);
  EXPECT_FALSE(ReadHelpPage(f, static_cast<std::int32_t>(f.bytes.size()) + 1, 0).valid);
  EXPECT_TRUE(ReadHelpPage(f, static_cast<std::int32_t>(f.bytes.size()), 0).valid);
}

TEST(HelpPageTest, LongLinesWrapAndLongPagesScrollTakingTheirReferencesAlong) {
  HelpPage page;
  bool open = false;
  std::string name;
  // 70 characters with a reference at 60: it starts on the first row and is cut there.
  page.lines.push_back(ParseHelpLine(std::string(60, 'x') + "^Wrapped^", open, name));
  HelpScreen s = LayOutHelpPage(page);
  ASSERT_EQ(s.rows.size(), 2u);
  EXPECT_EQ(s.rows[0].size(), 62u);
  EXPECT_EQ(s.rows[1], "apped");
  ASSERT_EQ(s.items.size(), 1u);
  EXPECT_EQ(s.items[0].row, 0);
  EXPECT_EQ(s.items[0].column, 60);
  EXPECT_EQ(s.items[0].text, "Wr");
  EXPECT_EQ(s.items[0].name, "Wrapped");

  // A reference starting right after a full row lands at the start of the next.
  page.lines.assign(1, ParseHelpLine(std::string(62, 'y') + "^Next^", open, name));
  s = LayOutHelpPage(page);
  ASSERT_EQ(s.items.size(), 1u);
  EXPECT_EQ(s.items[0].row, 1);
  EXPECT_EQ(s.items[0].column, 0);

  // 20 lines: the first three scrolled away, with the reference on line 1.
  page.lines.clear();
  page.lines.push_back(ParseHelpLine("^Gone^", open, name));
  for (int i = 1; i < 19; ++i) page.lines.push_back(ParseHelpLine("line " + std::to_string(i), open, name));
  page.lines.push_back(ParseHelpLine("last ^Kept^", open, name));
  s = LayOutHelpPage(page);
  ASSERT_EQ(s.rows.size(), static_cast<std::size_t>(kHelpRows));
  EXPECT_EQ(s.rows[0], "line 3");
  ASSERT_EQ(s.items.size(), 1u);
  EXPECT_EQ(s.items[0].name, "Kept");
  EXPECT_EQ(s.items[0].row, kHelpRows - 1);
  EXPECT_EQ(s.items[0].column, 5);
}

}  // namespace
