// National character tests: a fresh kit on a headless terminal in virtual time, the default colour
// table, a cleared image of the chosen language, and a form like the editors' with one national
// text field (row 2, column 10) and one plain field below it. Keys are typed in steps, one step
// at each wait, and the screen of every wait is kept.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/clock.h"
#include "image/pager_image.h"
#include "intl/character_hint.h"
#include "intl/display_fonts.h"
#include "intl/hebrew_justify.h"
#include "intl/intl_state.h"
#include "intl/national_key_reader.h"
#include "intl/pager_text_validation.h"
#include "kit/form.h"
#include "kit/headless_terminal.h"
#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/keys.h"
#include "kit/terminal.h"
#include "kit/window.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace intl_test {

using Keys = std::vector<kit::Key>;

inline Keys Typed(const std::string& bytes) {
  Keys keys;
  for (char c : bytes) keys.push_back(kit::KeyForChar(static_cast<std::uint8_t>(c)));
  return keys;
}
inline Keys Repeat(kit::Key key, int n) { return Keys(static_cast<std::size_t>(n), key); }
inline Keys Join(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The screen at one wait.
struct Snapshot {
  std::vector<std::string> rows;   // code page bytes
  std::vector<std::string> utf8;   // as the terminal shows them
  std::vector<std::string> attrs;
  kit::CursorPos cursor;
  bool cursorShown = false;
  kit::CodePage codePage = kit::CodePage::kLatin;
  int popupEnabled = -1;          // NationalPopupEnabled
  int helpCategory = -1;          // kit::HelpCategory
  bool Shows(const std::string& text) const {
    for (const std::string& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  std::uint8_t Attr(int row, int col) const { return static_cast<std::uint8_t>(attrs[row][col]); }
  std::string Dump() const {
    std::string all;
    for (const std::string& r : utf8) all += r + "\n";
    return all;
  }
};

// The form's window is the editors': screen rows 2-23, columns 2-77, no border, the separator on
// its row 19. Field (row, col) is at screen (row + 2, col + 2); the hint row 19 at screen row 21.
inline constexpr int kWindowTop = 2;
inline constexpr int kWindowLeft = 2;
inline constexpr int kFieldRow = 2;
inline constexpr int kFieldCol = 10;
inline constexpr int kFieldScreenRow = kWindowTop + kFieldRow;
inline constexpr int FieldScreenCol(int i) { return kWindowLeft + kFieldCol + i; }
inline constexpr int kHintScreenRow = kWindowTop + 19;
inline constexpr int kNationalHelp = 55;

// Nobody answers, but the display font follows the character set, as on the program's screen.
class FontFollowingPerson : public image::QuietPerson {
 public:
  void CharacterSetChanged(int state) override { intl::FollowCharacterSet(state); }
};

class IntlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetClock(&clock_);
    kit::ResetKitState();
    ui::ResetColourTable();
    ui::ResetDialogState();
    session_.SetPerson(&person_);
    intl::SetScreenImage(&session_);
    intl::ResetIntlState();
    kit::Init(term_);
    term_.SetOnScriptEmpty([this](kit::HeadlessTerminal& t) { OnWait(t); });
  }
  void TearDown() override {
    kit::Shutdown();
    intl::ResetIntlState();
    intl::SetScreenImage(nullptr);
    kit::ResetKitState();
    host::SetClock(nullptr);
  }

  // The session the hooks under test work on.
  image::ImageSession& S() { return session_; }
  FontFollowingPerson person_;
  image::ImageSession session_;

  // The image's language, followed by the character set as a read or a load does.
  void UseLanguage(int code) {
    S().PagerImage[image::LanguageCode] = static_cast<std::uint8_t>(code);
    image::SelectCharacterSet(S(), code);
  }

  // Runs the form with the national field holding text (length characters) and the steps typed
  // at successive waits. Esc accepts the form, as in the editors. Returns RunForm's result.
  int RunNationalForm(std::string text, int length, std::vector<Keys> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    waits_.clear();
    national_ = std::move(text);
    plain_.clear();
    kit::OpenWindow(kWindowTop, kWindowLeft, 23, 77, kit::kBoxNone, ui::Attr(ui::kPanelBorder),
                    ui::Attr(ui::kPanelText));
    kit::WindowHorizontalLine(19, 0, 76, ui::Attr(ui::kBackdropBorder));
    kit::SetGlobalKey(kit::kEsc, {}, true, kit::kCtrlEnter);
    kit::FormDef form;
    kit::FormField national;
    national.row = kFieldRow;
    national.col = kFieldCol;
    national.picture = std::string(static_cast<std::size_t>(length), kit::kPictureNational);
    national.buffer = kit::FieldBuffer(national_);
    national.entry = intl::ShowCharacterHint;
    national.exit = intl::JustifyHebrewText;
    national.validate = intl::ValidatePagerText;
    national.trimTrailingBlanks = false;
    national.helpCategory = kNationalHelp;
    kit::FormField plain;
    plain.row = kFieldRow + 2;
    plain.col = kFieldCol;
    plain.picture = "????";
    plain.buffer = kit::FieldBuffer(plain_);
    form.fields = {national, plain};
    form.fieldAttr = ui::Attr(ui::kFormField);
    form.activeAttr = ui::Attr(ui::kFieldEdited);
    form.keyReader = intl::NationalKeyReader;
    int result = -2;
    try {
      result = kit::RunForm(form, &ending_);
    } catch (const kit::ScriptExhausted&) {
      ADD_FAILURE() << "the form still waited for a key after the last step";
    }
    kit::RemoveGlobalKey(kit::kEsc);
    kit::CloseWindow();
    return result;
  }

  const Snapshot& Wait(int i) const {
    static const Snapshot none{};
    if (i < 0) i += static_cast<int>(waits_.size());
    if (i < 0 || i >= static_cast<int>(waits_.size())) {
      ADD_FAILURE() << "no wait " << i << " (" << waits_.size() << " waits)";
      return none;
    }
    return waits_[static_cast<std::size_t>(i)];
  }
  int WaitCount() const { return static_cast<int>(waits_.size()); }

  host::VirtualClock clock_;
  kit::HeadlessTerminal term_;
  std::string national_;
  std::string plain_;
  kit::FormEnding ending_;

 private:
  void OnWait(kit::HeadlessTerminal& t) {
    Snapshot s;
    for (int r = 0; r < kit::kScreenRows; ++r) {
      s.rows.push_back(t.RowBytes(r));
      s.utf8.push_back(t.RowUtf8(r));
      std::string a;
      for (int c = 0; c < kit::kScreenCols; ++c) a += static_cast<char>(t.AttrAt(r, c));
      s.attrs.push_back(a);
    }
    s.cursor = t.Cursor();
    s.cursorShown = t.CursorShown();
    s.codePage = t.FrameCodePage();
    s.popupEnabled = intl::NationalPopupEnabled;
    s.helpCategory = kit::HelpCategory;
    waits_.push_back(s);
    if (next_ < steps_.size()) {
      for (kit::Key k : steps_[next_]) t.PushKey(k);
      ++next_;
    }
  }

  std::vector<Keys> steps_;
  std::size_t next_ = 0;
  std::vector<Snapshot> waits_;
};

}  // namespace intl_test
