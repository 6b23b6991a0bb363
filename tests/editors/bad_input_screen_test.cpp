// The editors given what they cannot expect: every kind of key in every field, typed ahead faster
// than the screen answers, and images whose fields hold values outside their lists. They show what
// the lists give (an empty text, the first entry) and write nothing outside a slot or a buffer.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/editor_texts.h"
#include "image/pager_image.h"
#include "kit/key_reader.h"
#include "kit/window.h"
#include "tests/editors/editors_fixture.h"

namespace editors_test {
namespace {


// A bit of every kind: text, national characters, moving and editing keys, toggling, function
// keys that end a form, help, the pickers' keys, and answers to the questions the editors ask.
std::vector<kit::Key> KeyAlphabet() {
  std::vector<kit::Key> keys;
  for (int c = 0x20; c < 0x7F; ++c) keys.push_back(kit::KeyForChar(static_cast<std::uint8_t>(c)));
  for (int c : {0x80, 0x84, 0x9A, 0xA0, 0xE1, 0xFB, 0xFF}) keys.push_back(kit::KeyForChar(static_cast<std::uint8_t>(c)));
  for (kit::Key k : {kit::kTab, kit::kShiftTab, kit::kUp, kit::kDown, kit::kLeft, kit::kRight, kit::kHome, kit::kEnd,
                     kit::kPgUp, kit::kPgDn, kit::kCtrlHome, kit::kCtrlEnd, kit::kIns, kit::kDel, kit::kBackspace,
                     kit::kCtrlU, kit::kCtrlY, kit::kEnter, kit::kF1, kit::kF2, kit::kF5, kit::kF7, kit::kF9,
                     kit::kShiftF1, kit::kShiftF2, kit::kAltF10, kit::kCtrlLeft})
    keys.push_back(k);
  for (int i = 0; i < 20; ++i) keys.push_back(kit::kSpace);  // toggles get stepped often
  return keys;
}

// Keys that close whatever is open at the end: a question, an error box, a refused field (blanked,
// which every field accepts), a picker, the form.
std::vector<kit::Key> Closing() {
  std::vector<kit::Key> keys;
  for (int i = 0; i < 6; ++i)
    for (kit::Key k : {kit::kEsc, kit::KeyForChar('n'), kit::kHome, kit::kCtrlU, kit::kEsc}) keys.push_back(k);
  return keys;
}

// The parts of the image the editors have no business with: the message stores.
void FillMessageStores(std::uint8_t value) {
  std::memset(S().PagerImage + 0x400, value, 0x200);
  std::memset(S().PagerImage + 0x800, value, 0x1F20 - 0x800);
}

bool MessageStoresHold(std::uint8_t value) {
  for (int i = 0x400; i < 0x600; ++i)
    if (S().PagerImage[i] != value) return false;
  for (int i = 0x800; i < 0x1F20; ++i)
    if (S().PagerImage[i] != value) return false;
  return true;
}

template <std::size_t N>
bool Terminated(const char (&text)[N]) {
  return std::memchr(text, 0, N) != nullptr;
}

// Every receiver slot as the store routine leaves it: a mark and a title ended by 0x0D (or all 31
// bytes used) and zeros after, or all zero.
void ExpectWellFormedReceiverSlots() {
  for (int ric = 1; ric <= 4; ++ric) {
    for (int fc = 0; fc < 4; ++fc) {
      const std::uint8_t* slot = S().PagerImage + image::ReceiverTitleSlot(ric, fc);
      int end = 1;
      while (end < 32 && slot[end] != 0x0D && slot[end] != 0) ++end;
      for (int i = end + 1; i < 32; ++i) EXPECT_EQ(slot[i], 0) << ric << "/" << fc << " byte " << i;
      if (slot[0] == 0) EXPECT_EQ(end, 1) << ric << "/" << fc;
      else EXPECT_EQ(slot[0], 0x60) << ric << "/" << fc;
    }
  }
}

struct FuzzCase {
  const char* name;
  bool ricEditor;
  unsigned seed;
};

class EditorFuzzTest : public EditorTest, public ::testing::WithParamInterface<FuzzCase> {};

TEST_P(EditorFuzzTest, AnyKeysTypedAheadLeaveTheBuffersAndSlotsWhole) {
  const FuzzCase& c = GetParam();
  FillMessageStores(0x5A);
  std::mt19937 random(c.seed);
  const std::vector<kit::Key> alphabet = KeyAlphabet();
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  // Typed in bursts: a message or a question throws away what was typed before it, not the rest.
  for (int i = 0; i < 3000; ++i) {
    if (i % 25 == 0) term_.PushPause(1);
    term_.PushKey(alphabet[pick(random)]);
  }
  for (kit::Key k : Closing()) {
    term_.PushPause(1);
    term_.PushKey(k);
  }
  int screens = 0;
  try {
    // The shell's part: a function key closes the screen, which opens again.
    while (term_.ScriptLength() > 0 && screens < 1000) {
      ++screens;
      if (c.ricEditor)
        editors::RicFunctionEditor();
      else
        editors::OptionsEditor("FUZZ.830");
    }
  } catch (const kit::ScriptExhausted&) {
    ADD_FAILURE() << "an editor still waited after the closing keys\n" << term_.Dump();
  }
  EXPECT_GT(screens, 1) << "the function keys among the keys close the screen";
  EXPECT_TRUE(MessageStoresHold(0x5A));
  ExpectWellFormedReceiverSlots();
  for (const auto& text : S().FieldTexts) EXPECT_TRUE(Terminated(text));
  for (const auto& ric : S().TitleTexts)
    for (const auto& title : ric) EXPECT_TRUE(Terminated(title));
  for (const auto& digits : S().RicDigitTexts) EXPECT_TRUE(Terminated(digits));
  EXPECT_TRUE(Terminated(S().SwitchOnText));
  EXPECT_TRUE(Terminated(S().SerialPortText));
  EXPECT_EQ(kit::ActiveWindow(), 0);  // every window closed again
  EXPECT_EQ(kit::TypeAheadQueue.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorFuzzTest,
                         ::testing::Values(FuzzCase{"RicEditorSeed1", true, 1}, FuzzCase{"RicEditorSeed2", true, 2},
                                           FuzzCase{"OptionsEditorSeed1", false, 1},
                                           FuzzCase{"OptionsEditorSeed2", false, 2}),
                         [](const ::testing::TestParamInfo<FuzzCase>& tpi) { return std::string(tpi.param.name); });

using NonsenseTest = EditorTest;

TEST_F(NonsenseTest, OptionValuesOutsideTheirListsShowEmptyAndTheToggleStartsAtTheFirstEntry) {
  S().PagerImage[29] = static_cast<std::uint8_t>((S().PagerImage[29] & 0x0F) | 0xB0);  // OOR Timeout 11
  S().PagerImage[31] = static_cast<std::uint8_t>((S().PagerImage[31] & 0x3F) | 0x80);  // Out of Range 2
  S().PagerImage[image::LanguageCode] = 40;
  // Messages without their 0x03, one with bytes carrying the last-character bit.
  std::memset(S().PagerImage + image::SwitchOnMessage, 'W', 24);
  const std::uint8_t port[4] = {'A', 'B' | 0x80, 'C', 'D'};
  std::memcpy(S().PagerImage + image::SerialPortMessage, port, 4);
  RunOptions({Repeat(kit::kTab, 9), {kit::kSpace}, {kit::kEsc}});
  const Snapshot& s = Wait(0);
  EXPECT_EQ(At(s, 9, 21, 15), std::string(15, ' ')) << s.Dump();   // Out of Range
  EXPECT_EQ(At(s, 10, 21, 15), std::string(15, ' '));              // OOR Timeout
  EXPECT_EQ(At(s, 12, 58, 15), std::string(15, ' '));              // Language Status
  EXPECT_EQ(At(s, 3, 21, 24), std::string(24, 'W'));
  EXPECT_EQ(At(s, 4, 21, 24), "AB" + std::string(22, ' '));
  // The OOR Timeout toggle: the empty first entry, then the first value with a name.
  EXPECT_EQ(At(Wait(1), 10, 21, 15), std::string(15, ' ')) << Wait(1).Dump();
  EXPECT_EQ(At(Wait(2), 10, 21, 15), "32 secs        ") << Wait(2).Dump();
  EXPECT_EQ(S().PagerImage[29] >> 4, 1);
}

TEST_F(NonsenseTest, AddressNibblesAboveNineShowAsTheyAreAndAreKeptUnlessEdited) {
  S().PagerImage[0] = 0x1A;  // RIC 1's last digit nibble 0xA
  RunOptions({{kit::kEsc}});
  EXPECT_EQ(At(Wait(0), 6, 21, 7), "001151:") << Wait(0).Dump();
  EXPECT_EQ(S().PagerImage[0], 0x1A);
}

}  // namespace
}  // namespace editors_test
