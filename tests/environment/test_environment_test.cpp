// Every test of the build, as ctest lists them, runs with the journal off and the build's scratch
// home and state directory, and ahead of the check that the run left no record there: no test
// writes the user's journal or reads the user's home.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using ::testing::Contains;
using ::testing::IsEmpty;

const char kCleanUp[] = "TestEnvironment.NoRecordIsLeftInTheScratchHome";

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// A property's value as a list (ctest gives a list-valued one as an array).
std::vector<std::string> Property(const json& test, const std::string& name) {
  for (const json& p : test.value("properties", json::array())) {
    if (p.value("name", "") != name) continue;
    if (p["value"].is_array()) return p["value"].get<std::vector<std::string>>();
    if (p["value"].is_string()) return {p["value"].get<std::string>()};
  }
  return {};
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(TestEnvironment, EveryTestHasTheJournalOffAndTheScratchHomeAndIsCheckedAfter) {
  const std::string listing =
      Output(std::string("'") + ZEL_CTEST + "' --test-dir '" + ZEL_TEST_LISTING + "' --show-only=json-v1 2>/dev/null");
  const json doc = json::parse(listing, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << listing.substr(0, 200);
  const std::vector<std::string> wanted = {"ZEL830_JOURNAL=off", std::string("HOME=") + ZEL_TEST_HOME,
                                           std::string("XDG_STATE_HOME=") + ZEL_TEST_HOME + "/.local/state"};
  std::vector<std::string> names, faults;
  for (const json& test : doc.value("tests", json::array())) {
    const std::string name = test.value("name", "");
    names.push_back(name);
    const std::vector<std::string> environment = Property(test, "ENVIRONMENT");
    for (const std::string& w : wanted)
      if (!Has(environment, w)) faults.push_back(name + ": no " + w);
    if (name != kCleanUp && !Has(Property(test, "FIXTURES_REQUIRED"), "zel_test_home"))
      faults.push_back(name + ": not followed by the check of the home");
  }
  EXPECT_THAT(faults, IsEmpty());
  // The listing is the whole build's: discovered cases, script tests, this directory's own.
  EXPECT_THAT(names, Contains("TestEnvironment.EveryTestHasTheJournalOffAndTheScratchHomeAndIsCheckedAfter"));
  EXPECT_THAT(names, Contains("ManPages.RenderWithoutWarnings"));
  EXPECT_THAT(names, Contains("zel830_tool_completion"));
  EXPECT_THAT(names, Contains("StartupE2E.WelcomeThenMainMenuThenQuit"));
  EXPECT_THAT(names, Contains("Calendar.UnitAndScreenTestsHoldInAnotherYear"));
  EXPECT_THAT(names, Contains(kCleanUp));
}

TEST(TestEnvironment, ThisProcessHasItAndTheHomeIsNotTheUsers) {
  const char* journal = std::getenv("ZEL830_JOURNAL");
  const char* home = std::getenv("HOME");
  ASSERT_NE(journal, nullptr);
  ASSERT_NE(home, nullptr);
  EXPECT_STREQ(journal, "off");
  EXPECT_STREQ(home, ZEL_TEST_HOME);
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    EXPECT_STRNE(home, pw->pw_dir);
  }
}

}  // namespace
