// What a language change asks about the two messages, apart from the screen.
#include <gtest/gtest.h>

#include <string>

#include "editors/language_hook.h"

namespace {

// Two steps of a language change are checked here: comparing both messages with the new language's
// defaults gives a number from 0 to 3, and that number selects the question to ask, if there is
// one.
constexpr int kEnglish = 0, kFrench = 2, kGerman = 4;

// The text must not exceed 24 characters, as the unsigned subtraction would wrap; "Hello" gets 19
// blanks.
std::string Padded(const std::string& text) { return text + std::string(24 - text.size(), ' '); }

struct DifferCase {
  const char* name;
  std::string switchOn;
  std::string serialPort;
  int language;
  // 1 for the switch-on message plus 2 for the serial port message, so both differing gives 3.
  int differing;
};

TEST(LanguageReset, WhichMessagesDifferFromTheNewDefaults) {
  // These stand for unedited messages; in the German rows an unedited one adds nothing to the sum.
  const std::string englishOn = editors::SwitchOnDefault(kEnglish);
  const std::string englishPort = editors::SerialPortDefault(kEnglish);
  const DifferCase cases[] = {
      {"french defaults equal the english ones", englishOn, englishPort, kFrench, 0},
      {"edited switch-on to german", Padded("Hello"), englishPort, kGerman, 1},
      {"edited serial port to german", englishOn, Padded("Bye"), kGerman, 2},
      {"both edited to german", Padded("Hello"), Padded("Bye"), kGerman, 3},
      // The fields hold their texts without trailing blanks once left: still the defaults.
      {"trimmed defaults", "Quorvanta", "Program Mode", kEnglish, 0},
  };
  for (const DifferCase& c : cases)
    EXPECT_EQ(editors::MessagesDifferingFromDefaults(c.switchOn, c.serialPort, c.language), c.differing) << c.name;
}

TEST(LanguageReset, DefaultsAreTwentyFourCharacters) {
  EXPECT_EQ(editors::SwitchOnDefault(kEnglish), Padded("Quorvanta"));
  EXPECT_EQ(editors::SerialPortDefault(kEnglish), Padded("Program Mode"));
  EXPECT_EQ(editors::SwitchOnDefault(kGerman).size(), 24u);
}

TEST(LanguageReset, OneQuestionForEachCaseOfDifference) {
  EXPECT_EQ(editors::ResetQuestion(0), nullptr);
  EXPECT_STREQ(editors::ResetQuestion(1), "Re-Set Switch On Message to Default (Y/N)?");
  EXPECT_STREQ(editors::ResetQuestion(2), "Re-Set Serial Port Message to Default (Y/N)?");
  EXPECT_STREQ(editors::ResetQuestion(3), "Re-Set Switch On and Serial Port Messages (Y/N)?");
  // 4 is beyond the highest sum, 1 + 2, and gives null just as 0 does.
  EXPECT_EQ(editors::ResetQuestion(4), nullptr);
}

}  // namespace
