// Every help category the program can make current has text in the ZEL830.HLP that the build
// put beside this test (as beside zel830): the menu records are walked, the option and language
// tables give the option fields' and pickers' categories, and the rest are listed below. A screen
// that gains a category adds it to its list here. Every message the help quotes is one the
// program's sources hold, so the help never tells of a message the program does not show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/mail_file.h"
#include "files/printer_stream.h"
#include "image/field_tables.h"
#include "image/language_blocks.h"
#include "image/pager_image.h"
#include "kit/help_file.h"
#include "link/program_operations.h"
#include "link/test_mode.h"
#include "screens/screen_person.h"
#include "shell/help_definition.h"
#include "shell/menus.h"

namespace {

struct Place {
  int category;
  const char* where;
};

// Pushed by the program itself, and the prompts' categories.
constexpr Place kPushedAndPrompts[] = {
    {1, "bottom of the help stack"},
    {2, "welcome screen"},
    {12, "\"Overwrite file ? \""},
    {52, "\"Data has been edited\\nLose Changes ? \""},
    {screens::HelpCategoryOf(image::Question::kTestDataNotRestored), "\"Last 'Test ZEL' data has not been restored\\nOverwrite this data ? \""},
    {screens::HelpCategoryOf(image::Question::kHardwareOptions), "hardware options, message wipe, program Full ZEL and message reset questions"},
    {screens::HelpCategoryOf(image::Question::kIntrinsicallySafe), "\"Using default data:\\nIs this an Intrinsically Safe ZEL (No/Yes) ?\""},
    {screens::HelpCategoryOf(image::Question::kSafetyConflict), "\"Intrinsically Safe conflict: ...\""},
    {100, "options editor: the \"Re-Set ... to Default\" questions after a language change"},
};

// Form fields: the file name, the printout comments and the two editors' fields (the option
// fields come from OptionTable below).
constexpr Place kFormFields[] = {
    {53, "file name"},
    {51, "printout comments"},
    {34, "options editor: switch-on message"},
    {48, "options editor: serial-port message"},
    {100, "options editor: 2nd Address Silent Override"},
    {33, "options editor: 1st to 4th address"},
    {55, "RIC function editor: decode type"},
    {56, "RIC function editor: beep type"},
    {57, "RIC function editor: maximum length"},
    {58, "RIC function editor: receiver title"},
    {59, "RIC function editor: information title"},
    {60, "RIC function editor: enable"},
};

// The alphabet pop-ups (the language-characters pop-up takes 130 + 2 x the language code).
constexpr Place kPickers[] = {{200, "Cyrillic letters"}, {202, "Hebrew letters"}};

constexpr int kOptionFieldBase = 101;
constexpr int kSilentOverrideOption = 4;  // its field carries category 100
constexpr int kLanguageHelpBase = 130;

std::vector<Place> EveryCategory() {
  std::vector<Place> all(std::begin(kPushedAndPrompts), std::end(kPushedAndPrompts));
  all.insert(all.end(), std::begin(kFormFields), std::end(kFormFields));
  all.insert(all.end(), std::begin(kPickers), std::end(kPickers));
  for (const shell::MenuRecord* menu : {shell::MainMenu, shell::ReadMenu, shell::EditMenu, shell::ProgMenu,
                                        shell::UtilMenu})
    for (const shell::MenuRecord* item = menu + 1; item->text != nullptr; ++item)
      all.push_back({item->helpCategory, item->text});
  for (int n = 0; n < image::OptionCount; ++n)
    if (n != kSilentOverrideOption) all.push_back({kOptionFieldBase + n, image::OptionTable[n].name});
  for (int code = 0; code < image::LanguageListCount; ++code)
    all.push_back({kLanguageHelpBase + 2 * code, "language characters pop-up"});
  return all;
}

// --- The program's own texts, as its sources spell them -------------------------------------

constexpr char kTextHole = '\x01';   // a printf conversion of the program's text: any text
constexpr char kQuoteHole = '\x02';  // "..." or ".." of a quote: any text
constexpr char kQuoteBreak = '\x03';  // " / " of a quote: a line break, or the text's own " / "

// Decodes the escape at src[i] (a backslash) onto out; returns the index after it.
std::size_t DecodeEscape(const std::string& src, std::size_t i, std::string& out) {
  const char c = i + 1 < src.size() ? src[i + 1] : '\\';
  i += 2;
  switch (c) {
    case 'n': out += '\n'; return i;
    case 't': out += '\t'; return i;
    case 'x': {
      int value = 0;
      for (; i < src.size() && std::isxdigit(static_cast<unsigned char>(src[i])); ++i)
        value = value * 16 + std::stoi(std::string(1, src[i]), nullptr, 16);
      out += static_cast<char>(value);
      return i;
    }
    default:
      if (c >= '0' && c <= '7') {
        int value = c - '0';
        for (int n = 0; n < 2 && i < src.size() && src[i] >= '0' && src[i] <= '7'; ++n, ++i) value = value * 8 + (src[i] - '0');
        out += static_cast<char>(value);
        return i;
      }
      out += c;  // \\ \" \' \?
      return i;
  }
}

// The printf conversions of a text as holes; "%%" is a percent sign.
std::string WithHoles(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && std::strchr("-+ #0123456789.*lhz", text[j]) != nullptr) ++j;
    if (j < text.size() && std::strchr("sdiucxXfgep", text[j]) != nullptr) {
      out += kTextHole;
      i = j;
    } else {
      out += '%';
    }
  }
  return out;
}

// Runs of blanks and line feeds as one blank, none at the ends.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The string literals of one source file (adjacent pieces joined, escapes decoded, comments and
// character literals skipped), squeezed, with their conversions as holes.
void AddLiterals(const std::string& src, std::vector<std::string>& out) {
  std::string current;
  bool open = false;  // a literal that an adjacent one may continue
  const auto finish = [&] {
    if (open) out.push_back(WithHoles(Squeezed(current)));
    current.clear();
    open = false;
  };
  for (std::size_t i = 0; i < src.size();) {
    const char c = src[i];
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (c == '\'') {
      finish();
      for (++i; i < src.size() && src[i] != '\''; ++i)
        if (src[i] == '\\') ++i;
      ++i;
    } else if (c == '"') {
      for (++i; i < src.size() && src[i] != '"';) {
        if (src[i] == '\\') i = DecodeEscape(src, i, current);
        else current += src[i++];
      }
      ++i;
      open = true;
    } else {
      if (!std::isspace(static_cast<unsigned char>(c))) finish();
      ++i;
    }
  }
  finish();
}

// Every text of the program: main.cpp and the folders of its layers (every top-level folder but
// the other programs', the tests', the benches' and the build's).
std::vector<std::string> ProgramTexts() {
  namespace fs = std::filesystem;
  const std::set<std::string> notTheProgram = {"tests", "bench", "sim", "tools", "help", "man"};
  std::vector<std::string> texts;
  const fs::path root = ZEL_SOURCE_DIR;
  std::vector<fs::path> files{root / "main.cpp"};
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || notTheProgram.count(name) || name.starts_with("build") || name.starts_with(".")) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path()))
      if (e.path().extension() == ".cpp" || e.path().extension() == ".h") files.push_back(e.path());
  }
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AddLiterals(src, texts);
  }
  return texts;
}

// A quote as a pattern: " / " stands for a line break, "..." and ".." for a part the program fills
// in; both ends are open, since a quote may be part of a longer text.
std::string QuotePattern(const std::string& quote) {
  std::string text = Squeezed(quote);
  for (std::size_t at; (at = text.find(" / ")) != std::string::npos;) text.replace(at, 3, std::string(1, kQuoteBreak));
  std::string out(1, kQuoteHole);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "..") == 0) {
      while (i + 1 < text.size() && text[i + 1] == '.') ++i;
      if (out.back() != kQuoteHole) out += kQuoteHole;
    } else {
      out += text[i];
    }
  }
  if (out.back() != kQuoteHole) out += kQuoteHole;
  return out;
}

// How many of the pattern's characters the text's own characters match at best, when a hole on
// either side may take any run of the other's characters; -1 when they cannot agree at all.
int MatchedCharacters(const std::string& pattern, const std::string& text) {
  const std::size_t m = pattern.size(), n = text.size();
  std::vector<int> memo((m + 1) * (n + 1), -2);
  const auto best = [&](auto&& self, std::size_t i, std::size_t j) -> int {
    int& seen = memo[i * (n + 1) + j];
    if (seen != -2) return seen;
    int result = -1;
    if (i == m && j == n) {
      result = 0;
    } else if (i < m && pattern[i] == kQuoteHole) {
      result = std::max(self(self, i + 1, j), j < n ? self(self, i, j + 1) : -1);
    } else if (j < n && text[j] == kTextHole) {
      result = std::max(self(self, i, j + 1), i < m ? self(self, i + 1, j) : -1);
    } else if (i < m && pattern[i] == kQuoteBreak) {
      // Squeezed, a line break of the text is a blank.
      const std::size_t taken = text.compare(j, 3, " / ") == 0 ? 3 : j < n && text[j] == ' ' ? 1 : 0;
      const int rest = taken == 0 ? -1 : self(self, i + 1, j + taken);
      result = rest < 0 ? -1 : rest + 1;
    } else if (i < m && j < n && pattern[i] == text[j]) {
      const int rest = self(self, i + 1, j + 1);
      result = rest < 0 ? -1 : rest + 1;
    }
    seen = result;
    return result;
  };
  return best(best, 0, 0);
}

bool ProgramHas(const std::vector<std::string>& texts, const std::string& quote) {
  const std::string pattern = QuotePattern(quote);
  // The words between the holes, the longest first, to pass over texts quickly.
  std::string longest, piece;
  for (char c : pattern + kQuoteHole) {
    if (c == kQuoteHole || c == kQuoteBreak) {
      if (piece.size() > longest.size()) longest = piece;
      piece.clear();
    } else {
      piece += c;
    }
  }
  const int words = static_cast<int>(std::count_if(pattern.begin(), pattern.end(), [](char c) { return c != kQuoteHole; }));
  for (const std::string& text : texts) {
    const bool holes = text.find(kTextHole) != std::string::npos;
    if (!holes && text.find(longest) == std::string::npos) continue;
    // The text's own words must make up most of the quote: a conversion stands for a part the
    // program fills in ('%s' for "LASTPAGE.830"), not for the whole message.
    if (10 * MatchedCharacters(pattern, text) >= 6 * words) return true;
  }
  return false;
}

// The quotes of one help page, its lines joined; the page's quotation marks come in pairs.
std::vector<std::string> Quotes(const kit::HelpPage& page, bool& paired) {
  std::string joined;
  for (const kit::HelpLine& line : page.lines) joined += line.shown + "\n";
  std::vector<std::string> quotes;
  std::size_t open = joined.find('"');
  for (; open != std::string::npos; open = joined.find('"', open + 1)) {
    const std::size_t close = joined.find('"', open + 1);
    if (close == std::string::npos) break;
    quotes.push_back(joined.substr(open + 1, close - open - 1));
    open = close;
  }
  paired = open == std::string::npos;
  return quotes;
}

class HelpCoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = shell::HelpFilePath(nullptr);
    ASSERT_TRUE(kit::LoadHelpFile(path_, file_)) << path_;
    ASSERT_TRUE(file_.headerValid);
  }
  std::string path_;
  kit::HelpFile file_;
};

TEST_F(HelpCoverageTest, EveryCategoryTheProgramUsesHasText) {
  const std::vector<Place> all = EveryCategory();
  EXPECT_GE(all.size(), 80u);  // the walk found the tables
  for (const Place& p : all) {
    SCOPED_TRACE(std::to_string(p.category) + " " + p.where);
    const kit::HelpIndexRecord* record = kit::FindHelpCategory(file_, static_cast<std::uint16_t>(p.category));
    ASSERT_NE(record, nullptr);
    const kit::HelpPage page = kit::ReadHelpPage(file_, record->offset, 0);
    ASSERT_TRUE(page.valid);
    int written = 0;
    for (const kit::HelpLine& line : page.lines) written += line.shown.find_first_not_of(' ') != std::string::npos;
    EXPECT_GE(written, 2) << "category " << p.category << " has hardly any text";
  }
}

// Every page of every category fits the window and every cross-reference leads somewhere, so the
// viewer never scrolls a page or answers "Help category not found".
TEST_F(HelpCoverageTest, EveryPageFitsAndEveryCrossReferenceLeadsToACategory) {
  ASSERT_GT(file_.index.size(), 50u);
  std::set<std::string> reached;
  for (const kit::HelpIndexRecord& record : file_.index) {
    SCOPED_TRACE(record.name);
    for (int number = 0;; ++number) {
      const kit::HelpPage page = kit::ReadHelpPage(file_, record.offset, number);
      ASSERT_TRUE(page.valid);
      EXPECT_LE(page.lines.size(), static_cast<std::size_t>(kit::kHelpRows));
      for (const kit::HelpLine& line : page.lines) {
        EXPECT_LE(line.shown.size(), static_cast<std::size_t>(kit::kHelpColumns)) << line.shown;
        for (const kit::HelpReference& r : line.references) {
          EXPECT_NE(kit::FindHelpName(file_, r.name), nullptr) << r.name;
          reached.insert(r.name);
        }
      }
      if (!page.morePages) break;
    }
  }
  // The options overview is reached from the options, and read Full ZEL from program Full ZEL.
  EXPECT_TRUE(reached.count("ZEL options"));
  EXPECT_TRUE(reached.count("read Full ZEL"));
}

TEST(HelpQuoteTest, AQuoteMatchesOnlyATextTheProgramHas) {
  const std::vector<std::string> texts = ProgramTexts();
  ASSERT_GT(texts.size(), 500u);
  const struct {
    const char* quote;
    bool found;
  } cases[] = {
      {"Lose Changes ?", true},
      {"Data has been edited / Lose Changes ?", true},             // a line break
      {"Mask ID=..h, Not Valid for ... Language", true},           // parts filled in
      {"Last ZEL file 'LASTPAGE.830' doesn't exist!", true},       // the program's %s
      {"Printer command failed", true},
      {"RIC & Function Code Message / ZEL Message EEPROM conflict", true},  // its own " / "
      {"Data has been edited / Lose Everything ?", false},
      {"Error running MAIL program", false},
      {"Printer out of paper", false},
      {"Mask ID=..h, Valid for ...", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramHas(texts, c.quote), c.found) << c.quote;
}

TEST_F(HelpCoverageTest, EveryMessageTheHelpQuotesIsOneTheProgramShows) {
  const std::vector<std::string> texts = ProgramTexts();
  int quotes = 0;
  for (const kit::HelpIndexRecord& record : file_.index) {
    for (int number = 0;; ++number) {
      const kit::HelpPage page = kit::ReadHelpPage(file_, record.offset, number);
      ASSERT_TRUE(page.valid);
      bool paired = false;
      for (const std::string& quote : Quotes(page, paired)) {
        ++quotes;
        EXPECT_TRUE(ProgramHas(texts, quote)) << record.name << " page " << number + 1 << ": \"" << quote << "\"";
      }
      EXPECT_TRUE(paired) << record.name << " page " << number + 1 << ": a quotation mark without its pair";
      if (!page.morePages) break;
    }
  }
  EXPECT_GE(quotes, 50);  // the walk found the quotes
}

// What a category must tell of its messages and settings: the messages as the program words them,
// the variable that sets the printer, the image regions by their offsets.
TEST_F(HelpCoverageTest, TheFailureMessagesAndRegionsAreExplainedWhereTheyArise) {
  // A message's words up to its first line break, colon or conversion, as the help quotes them.
  const auto lead = [](const char* message) {
    const std::string m = message;
    return m.substr(0, m.find_first_of("\n:%"));
  };
  const auto range = [](int first, int last) { return std::to_string(first) + "-" + std::to_string(last); };
  const struct {
    int category;
    std::string text;
  } cases[] = {
      {13, "\"" + lead(files::kPrinterCommandFailed) + "\""},
      {13, "ZEL830_PRN"},
      {13, "\"" + lead(files::kPrinterWriteFailed)},
      {18, "\"" + lead(files::kMailRunError) + "\""},
      {18, std::string(files::kMailProgram) + " is neither in"},
      {18, "kept as it was"},
      {9, "stays as it was"},
      {25, "0-13 RIC addresses"},
      {25, "16-27 function codes"},
      {25, range(image::ReceiverTitles, image::ReceiverTitles + 16 * image::ReceiverTitleSlotSize - 1) + " receiver titles"},
      {25, range(image::ServiceTitles, image::kImageSize - 1) + " service titles"},
      // What Restore ZEL puts back is the working data kept at the test, not the pager's own.
      {85, "LASTPAGE.830 is not a copy of what the pager held"},
      {85, "the working data of the moment Test Mode Program ran"},
      {85, "identity bytes (200, 222-223 and the serial number 230-239)"},
      {85, "the next pager's RIC 1"},
  };
  for (const auto& c : cases) {
    const kit::HelpIndexRecord* record = kit::FindHelpCategory(file_, static_cast<std::uint16_t>(c.category));
    ASSERT_NE(record, nullptr) << c.category;
    std::string all;
    for (int number = 0;; ++number) {
      const kit::HelpPage page = kit::ReadHelpPage(file_, record->offset, number);
      ASSERT_TRUE(page.valid);
      for (const kit::HelpLine& line : page.lines) all += line.shown + "\n";
      if (!page.morePages) break;
    }
    EXPECT_NE(Squeezed(all).find(c.text), std::string::npos) << "category " << c.category << " lacks: " << c.text;
  }
}

// zel830(1) says what LASTPAGE.830 holds as the help does, not that it is the pager's own set-up.
TEST(ManPageTest, LastPageIsTheWorkingConfigurationOfTheMoment) {
  std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/man/zel830.1");
  ASSERT_TRUE(in.good());
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string text = Squeezed(page);
  EXPECT_EQ(text.find("The pager's own configuration"), std::string::npos);
  for (const char* says : {"not a copy of what the pager held", "working configuration of the moment",
                           "the pager keeping its own identity bytes", "next pager's RIC 1"})
    EXPECT_NE(text.find(says), std::string::npos) << says;
}

TEST(HelpFilePathTest, BesideTheProgramWithItsCaseKeptAndTheInstalledCopyUnderShare) {
  const std::string beside = shell::HelpFilePath(nullptr);
  EXPECT_TRUE(beside.ends_with("/tests/shell/ZEL830.HLP")) << beside;
  EXPECT_EQ(beside.front(), '/');
  EXPECT_EQ(shell::InstalledHelpFilePath(nullptr),
            beside.substr(0, beside.size() - 10) + "../share/zel830/ZEL830.HLP");
}

}  // namespace
