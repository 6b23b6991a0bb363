// Every help category the program can make current has text in the ZEL830.HLP that the build
// put beside this test (as beside zel830): the menu records are walked, the option and language
// tables give the option fields' and pickers' categories, and the rest are listed below. A screen
// that gains a category adds it to its list here.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "image/field_tables.h"
#include "image/language_blocks.h"
#include "kit/help_file.h"
#include "link/program_operations.h"
#include "link/test_mode.h"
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
    {zlink::kTestModeHelp, "\"Last 'Test ZEL' data has not been restored\\nOverwrite this data ? \""},
    {zlink::kContinueHelp, "hardware options, message wipe, program Full ZEL and message reset questions"},
    {zlink::kDefaultDataHelp, "\"Using default data:\\nIs this an Intrinsically Safe ZEL (No/Yes) ?\""},
    {zlink::kSafetyConflictHelp, "\"Intrinsically Safe conflict: ...\""},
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

TEST(HelpFilePathTest, BesideTheProgramWithItsCaseKeptAndTheInstalledCopyUnderShare) {
  const std::string beside = shell::HelpFilePath(nullptr);
  EXPECT_TRUE(beside.ends_with("/tests/shell/ZEL830.HLP")) << beside;
  EXPECT_EQ(beside.front(), '/');
  EXPECT_EQ(shell::InstalledHelpFilePath(nullptr),
            beside.substr(0, beside.size() - 10) + "../share/zel830/ZEL830.HLP");
}

}  // namespace
