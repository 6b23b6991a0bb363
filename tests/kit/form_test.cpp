// Forms: what the pictures accept, field editing, moving between fields, the keys that end a
// form, validation, entry and exit routines, and the buffers afterwards.
#include "kit/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/form_edit.h"
#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/kit_error.h"
#include "kit/window.h"
#include "widget_fixture.h"

namespace kit_widgets_test {
namespace {

using kit::Key;

// Forms are tested at three levels: single characters against a picture, one field's editing keys
// without a window, and whole forms run with scripted keys. `FormTest` opens a window and owns the
// buffers that `ThreeFields` binds to the fields, so a test may change a buffer after building the
// form, and reads the results from the same members afterwards. `RunForm` returns 1 when the form
// is accepted, 0 when Esc cancels it and -1 when the definition is refused. Keys and callbacks
// must be set up before it is called, since it runs until something ends the form.
struct PictureCase {
  char picture;
  unsigned char ch;
  int accepted;
};

TEST(FormPicture, EachPictureAcceptsItsCharacters) {
  // The cases sit at the edges of each range: '*' takes '~' (0x7E) but not 0x7F, and 'Z' refuses
  // 0x1F but takes blank and 0xFF. 'X' and '#' are not picture characters, so they accept nothing.
  const PictureCase cases[] = {
      {'?', 'a', 1},  {'?', 0x01, 1}, {'?', 0xE1, 1}, {'?', 0x00, 0},
      {'9', '0', 1},  {'9', '9', 1},  {'9', '+', 1},  {'9', '-', 1},  {'9', '.', 1},
      {'9', ' ', 0},  {'9', 'a', 0},  {'9', ',', 0},  {'9', '/', 0},  {'9', ':', 0},
      {'Z', ' ', 1},  {'Z', 'z', 1},  {'Z', 0x80, 1}, {'Z', 0xFF, 1}, {'Z', 0x1F, 0}, {'Z', 0x10, 0},
      {'*', ' ', 1},  {'*', '~', 1},  {'*', 0x7F, 0}, {'*', 0x80, 0}, {'*', 0x1F, 0},
      {'X', 'a', 0},  {'#', '1', 0},
  };
  for (const PictureCase& c : cases)
    EXPECT_EQ(kit::PictureAccepts(c.picture, c.ch), c.accepted) << "picture " << c.picture << " char " << int(c.ch);
}

struct EditCase {
  const char* name;
  const char* text;
  // Runs from 0 to the field's width. In a field of five, 5 is the position past the last place.
  int cursor;
  bool insert;
  std::vector<Key> keys;
  const char* picture;
  const char* expectText;
  int expectCursor;
  // Counts only keys answered with `kRefused`. A Left or Right that stops at an edge, or a command
  // character that is ignored, does not count.
  int refusals;
};

TEST(FormEdit, KeysChangeTextAndCursor) {
  const Key a = kit::KeyForChar('a'), b = kit::KeyForChar('b'), one = kit::KeyForChar('1');
  // The position past the end is what lets a full value survive Ctrl+U: five letters move the
  // cursor to 5, so there is nothing left to blank. Had it stayed on the last place, the fifth
  // letter would be lost. In "ins toggles", 'a' is inserted to give "axyz " with the cursor at 1,
  // then 'b' overwrites the x, giving "abyz " and cursor 2.
  const EditCase cases[] = {
      {"typing overwrites", "xyz  ", 0, false, {a, b}, "?????", "abz  ", 2, 0},
      {"typing the last place goes past the end, where typing is refused", "abcde", 4, false, {a, b}, "?????", "abcda", 5, 1},
      {"a whole-field value survives ctrl-u", "xxxxx", 0, false, {kit::kHome, a, b, a, b, a, kit::kCtrlU}, "?????", "ababa", 5, 0},
      {"backspace past the end takes the last character", "abcde", 5, false, {kit::kBackspace}, "?????", "abcd ", 4, 0},
      {"left from past the end", "abcde", 5, false, {kit::kLeft, b}, "?????", "abcdb", 5, 0},
      {"insert pushes right", "xyz  ", 1, true, {a}, "?????", "xayz ", 2, 0},
      {"insert into a full field is refused", "xyzuv", 1, true, {a}, "?????", "xyzuv", 1, 1},
      {"picture refuses", "     ", 0, false, {a, one}, "99999", "1    ", 1, 1},
      {"backspace closes up", "abcde", 2, false, {kit::kBackspace}, "?????", "acde ", 1, 0},
      {"backspace at the start is refused", "abcde", 0, false, {kit::kBackspace}, "?????", "abcde", 0, 1},
      {"del closes up", "abcde", 1, false, {kit::kDel}, "?????", "acde ", 1, 0},
      {"ctrl-u blanks to the end", "hello", 2, false, {kit::kCtrlU}, "?????", "he   ", 2, 0},
      {"end after the last non-blank", "ab   ", 0, false, {kit::kEnd}, "?????", "ab   ", 2, 0},
      {"end of a full field is past its end", "abcde", 0, false, {kit::kEnd}, "?????", "abcde", 5, 0},
      {"home, right, left", "abcde", 3, false, {kit::kHome, kit::kRight, kit::kRight, kit::kLeft}, "?????", "abcde", 1, 0},
      {"left and right stop at the edges", "abcde", 0, false, {kit::kLeft, kit::kEnd, kit::kRight}, "?????", "abcde", 5, 0},
      {"insert past the end is refused", "ab   ", 5, true, {a}, "?????", "ab   ", 5, 1},
      {"ins toggles", "xyz  ", 0, false, {kit::kIns, a, kit::kIns, b}, "?????", "abyz ", 2, 0},
      {"command characters are not typed", "     ", 0, false, {0xE00D, kit::kTab, kit::kEsc}, "?????", "     ", 0, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit::FieldEdit edit{c.text, c.cursor, c.insert};
    int refusals = 0;
    // The keys of a case act on one `edit` in turn, so each sees the text, cursor and insert state
    // the previous one left.
    for (Key k : c.keys)
      if (kit::EditField(edit, c.picture, k) == kit::EditOutcome::kRefused) ++refusals;
    EXPECT_EQ(edit.text, c.expectText);
    EXPECT_EQ(edit.cursor, c.expectCursor);
    EXPECT_EQ(refusals, c.refusals);
  }
}

TEST(FormBuffer, CharBufferKeepsWhatFitsAndItsNul) {
  // Filled without a NUL, so the one that ends "abc" can only come from `Set`. Four places hold
  // three characters and the NUL.
  char small[4] = {'x', 'x', 'x', 'x'};
  kit::FieldBuffer buffer(small);
  buffer.Set("abcdef");
  EXPECT_EQ(std::string(small), "abc");
  EXPECT_EQ(buffer.Get(), "abc");
}

// A window at screen (3, 5)-(12, 60) with a border: interior (0, 0) is screen (4, 6).
class FormTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // A form needs an active window; without one `RunForm` returns -1, as the end of
    // RefusedDefinitions shows.
    ASSERT_NE(kit::OpenWindow(3, 5, 12, 60, kit::kBoxSingle, 0x07, 0x07), 0);
  }
  // Three fields: name (row 1, col 2, 10 ?), code (row 1, col 20, 5 9s, not trimmed), note
  // (row 3, col 2, 8 Z into a char buffer).
  kit::FormDef ThreeFields() {
    // The buffers refer to the fixture's members, so the definition is only usable while the
    // fixture lives, and each new one starts from whatever the members then hold.
    kit::FormDef f;
    f.fieldAttr = kFieldAttr;
    f.activeAttr = kActiveAttr;
    f.fields.resize(3);
    f.fields[0] = {.row = 1, .col = 2, .picture = "??????????", .buffer = name, .tag = 100, .helpCategory = 31};
    f.fields[1] = {.row = 1, .col = 20, .picture = "99999", .buffer = code, .tag = 101, .helpCategory = 32};
    f.fields[1].trimTrailingBlanks = false;
    f.fields[2] = {.row = 3, .col = 2, .picture = "ZZZZZZZZ", .buffer = note, .tag = 102, .helpCategory = 33};
    return f;
  }
  // Two different attributes, so a test can tell the active field from the others by colour alone.
  static constexpr int kFieldAttr = 0x1B, kActiveAttr = 0x4F;
  std::string name = "Ann";
  std::string code = "12";
  // Eight places for the picture and one for the NUL.
  char note[9] = "old";
};

TEST_F(FormTest, TypedTextLandsInTheBuffersTrimmedWhereAsked) {
  kit::FormDef f = ThreeFields();
  // End puts the cursor after the last non-blank, so "ie" follows "Ann" and "3" follows "12". In
  // the note field the cursor is at the start, so Ctrl+U clears "old" before "new" is typed.
  term_.PushKeys({kit::kEnd});
  term_.PushText("ie");
  term_.PushKeys({kit::kTab, kit::kEnd});
  term_.PushText("3");
  term_.PushKeys({kit::kTab, kit::kCtrlU});
  term_.PushText("new");
  term_.PushKeys({kit::kCtrlEnter});
  kit::FormEnding ending;
  EXPECT_EQ(kit::RunForm(f, &ending), 1);
  EXPECT_EQ(ending.key, kit::kCtrlEnter);
  EXPECT_EQ(ending.field, 2);
  EXPECT_EQ(name, "Annie");
  EXPECT_EQ(code, "123  ") << "a field without trimming keeps its blanks";
  EXPECT_EQ(std::string(note), "new");
}

TEST_F(FormTest, CtrlUBlanksFromTheCursorAndRefusalsRing) {
  kit::FormDef f = ThreeFields();
  // Set after the form was built, yet still used, because the field's buffer refers to `name` and
  // is read when the form runs.
  name = "hello";
  // Two Rights put the cursor at 2, so Ctrl+U leaves "he". In the code field '4' replaces the 1,
  // 'x' rings the bell without moving the cursor, and '5' replaces the 2.
  term_.PushKeys({kit::kRight, kit::kRight, kit::kCtrlU, kit::kTab});
  term_.PushText("4x5");  // x is not a '9' character
  term_.PushKeys({kit::kCtrlEnter});
  EXPECT_EQ(kit::RunForm(f), 1);
  EXPECT_EQ(name, "he");
  EXPECT_EQ(code, "45   ");
  EXPECT_EQ(term_.BellCount(), 1);
}

struct MoveCase {
  const char* name;
  std::vector<Key> keys;
  int field;  // where Ctrl+Enter finds the cursor
};

TEST_F(FormTest, MovingKeysGoToTheExpectedField) {
  // Fields 0 and 1 share row 1 at columns 2 and 20, and field 2 is on row 3 at column 2. Up from
  // field 2 therefore picks field 0, the closer column, and Down from it wraps to the top row and
  // picks field 0 as well.
  const MoveCase cases[] = {
      {"tab", {kit::kTab}, 1},
      {"tab wraps", {kit::kTab, kit::kTab, kit::kTab}, 0},
      {"shift-tab wraps", {kit::kShiftTab}, 2},
      {"enter goes to the next field", {kit::kEnter, kit::kEnter}, 2},
      {"down goes to the row below, closest column", {kit::kTab, kit::kDown}, 2},
      {"down from the last row wraps to the top", {kit::kShiftTab, kit::kDown}, 0},
      {"up goes to the row above, closest column", {kit::kShiftTab, kit::kUp}, 0},
      {"pgdn and ctrl-end: the last field", {kit::kPgDn}, 2},
      {"ctrl-end", {kit::kCtrlEnd}, 2},
      {"pgup and ctrl-home: the first field", {kit::kTab, kit::kPgUp}, 0},
      {"ctrl-home", {kit::kShiftTab, kit::kCtrlHome}, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit::FormDef f = ThreeFields();
    term_.ClearScript();
    for (Key k : c.keys) term_.PushKey(k);
    // Ctrl+Enter accepts from any field without moving, so `ending.field` is where the keys before
    // it left the cursor.
    term_.PushKey(kit::kCtrlEnter);
    kit::FormEnding ending;
    EXPECT_EQ(kit::RunForm(f, &ending), 1);
    EXPECT_EQ(ending.field, c.field);
  }
}

// One way of ending a form: the switch and Enter mode it runs under, the keys, and the result,
// ending key and field index expected from `RunForm`.
struct EndCase {
  const char* name;
  bool escSwitch;
  kit::FormEnter enter;
  std::vector<Key> keys;
  int result;
  Key key;
  int field;
};

TEST_F(FormTest, EndingKeys) {
  const auto next = kit::FormEnter::kNextThenAccept;
  // Shift+Tab from field 0 wraps to field 2, the last one. There Enter accepts under
  // `kNextThenAccept` but goes on to field 0 under `kNextWrap`. Cases whose key is ignored or only
  // moves need a Ctrl+Enter after it, or the form would not end.
  const EndCase cases[] = {
      {"ctrl-enter accepts", false, next, {kit::kCtrlEnter}, 1, kit::kCtrlEnter, 0},
      {"esc cancels with the switch on", true, next, {kit::kTab, kit::kEsc}, 0, kit::kEsc, 1},
      {"esc is ignored with the switch off", false, next, {kit::kEsc, kit::kCtrlEnter}, 1, kit::kCtrlEnter, 0},
      {"an end key ends and is returned", false, next, {kit::kTab, kit::kF9}, 1, kit::kF9, 1},
      {"a key that is not an end key does nothing", false, next, {kit::kF8, kit::kCtrlEnter}, 1, kit::kCtrlEnter, 0},
      {"enter on the last field accepts", false, next, {kit::kShiftTab, kit::kEnter}, 1, kit::kEnter, 2},
      {"enter wrapping", false, kit::FormEnter::kNextWrap, {kit::kShiftTab, kit::kEnter, kit::kCtrlEnter}, 1, kit::kCtrlEnter, 0},
      {"enter accepting at once", false, kit::FormEnter::kAccept, {kit::kEnter}, 1, kit::kEnter, 0},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit::FormDef f = ThreeFields();
    f.endKeys = {kit::kF9, kit::kF10};
    f.enter = c.enter;
    // This switch is global and outlasts a form, so each case sets it and does not inherit the
    // value of the one before.
    kit::EscSwitch = c.escSwitch;
    term_.ClearScript();
    for (Key k : c.keys) term_.PushKey(k);
    kit::FormEnding ending;
    EXPECT_EQ(kit::RunForm(f, &ending), c.result);
    EXPECT_EQ(ending.key, c.key);
    EXPECT_EQ(ending.field, c.field);
  }
}

TEST_F(FormTest, KeyReaderCanEndTheForm) {
  kit::FormDef f = ThreeFields();
  std::vector<Key> read;
  // The reader takes the place of the form's own key reading, so it has to fetch the key itself.
  // F3 is not among the end keys here, which leaves the flag as the only reason the form ends.
  f.keyReader = [&](bool& endForm) {
    Key k = kit::GetKey();
    read.push_back(k);
    endForm = k == kit::kF3;
    return k;
  };
  term_.PushText("Z");
  term_.PushKeys({kit::kF3});
  kit::FormEnding ending;
  EXPECT_EQ(kit::RunForm(f, &ending), 1);
  EXPECT_EQ(ending.key, kit::kF3);
  // Both 'Z' and F3 came through the reader. The 'Z' was still typed as usual, over the A of
  // "Ann".
  EXPECT_EQ(read.size(), 2u);
  EXPECT_EQ(name, "Znn");
}

TEST_F(FormTest, ValidationKeepsTheCursorInTheFieldButNotOnEsc) {
  kit::FormDef f = ThreeFields();
  std::vector<std::string> validated;
  // The validator is given the whole field padded with blanks to its width of ten, not the trimmed
  // text that ends up in the buffer.
  f.fields[0].validate = [&](std::string_view text) {
    validated.emplace_back(text);
    return text.find('x') == std::string_view::npos ? kit::kFieldAccepted : kit::kFieldRefused;
  };
  int exits = 0;
  f.fields[0].exit = [&] { ++exits; };
  name = "";
  term_.PushText("axc");
  // Refused twice (Tab, Ctrl+Enter); the cursor is back at the start, so Right and "b" fix it.
  term_.PushKeys({kit::kTab, kit::kCtrlEnter});
  term_.PushKeys({kit::kRight, kit::KeyForChar('b'), kit::kTab});
  kit::FormEnding ending;
  // Back in field 0 the 'x' makes the text "xbc", which the validator would refuse. Esc ends the
  // form all the same: no fourth text is recorded, but the exit routine runs.
  term_.PushKeys({kit::kShiftTab, kit::KeyForChar('x'), kit::kEsc});
  EXPECT_EQ(kit::RunForm(f, &ending), 0);
  EXPECT_EQ(validated, (std::vector<std::string>{"axc       ", "axc       ", "abc       "}));
  EXPECT_EQ(exits, 2) << "leaving by Tab and leaving when Esc ended the form";
  // The buffer gets the edited text even though the form was cancelled, so a caller that wants the
  // old value after a 0 must keep its own copy.
  EXPECT_EQ(name, "xbc");
}

TEST_F(FormTest, EntryRoutineQueueingKeysTypesTheValue) {
  // As a toggle does: Home, the value, Ctrl+U, then the key that moves on.
  kit::FormDef f = ThreeFields();
  name = "something";
  std::vector<int> entries;
  f.fields[0].entry = [&] {
    entries.push_back(kit::CurrentFieldIndex());
    // Only the first entry queues keys; a return to the field would otherwise type the value again
    // and move on.
    if (entries.size() > 1) return;
    EXPECT_EQ(kit::FieldText(kit::CurrentFieldIndex()), "something ");
    // Queued keys are read before the terminal's, so the scripted Ctrl+Enter only arrives after
    // the queued Tab, in field 1. Typing "Yes" over "something " gives "Yesething ", and Ctrl+U
    // from position 3 clears the rest.
    kit::TypeAheadQueue.Push(kit::kHome);
    for (char ch : std::string("Yes")) kit::TypeAheadQueue.Push(kit::KeyForChar(static_cast<std::uint8_t>(ch)));
    kit::TypeAheadQueue.Push(kit::kCtrlU);
    kit::TypeAheadQueue.Push(kit::kTab);
  };
  f.fields[1].entry = [&] { entries.push_back(kit::CurrentFieldIndex()); };
  term_.PushKeys({kit::kCtrlEnter});
  kit::FormEnding ending;
  EXPECT_EQ(kit::RunForm(f, &ending), 1);
  EXPECT_EQ(name, "Yes");
  EXPECT_EQ(ending.field, 1);
  EXPECT_EQ(entries, (std::vector<int>{0, 1}));
}

TEST_F(FormTest, RoutinesReadAndRewriteFields) {
  kit::FormDef f = ThreeFields();
  // Starts in the code field, so its exit routine runs on the first Tab, before the note field is
  // entered.
  f.firstField = 1;
  f.fields[1].exit = [&] {
    EXPECT_EQ(kit::CurrentField()->tag, 101);
    EXPECT_EQ(kit::CurrentFieldCursor(), 2);
    const int noteField = kit::FindFieldByTag(102);
    ASSERT_EQ(noteField, 2);
    EXPECT_EQ(kit::FindFieldByTag(555), -1);
    // Text too long for the field is cut and still counts as success; an index with no field gives
    // 0.
    EXPECT_EQ(kit::SetFieldText(noteField, "from exit routine"), 1);  // cut to 8
    EXPECT_EQ(kit::SetFieldText(9, "x"), 0);
  };
  // Shows that the entry routine ran at all, since its expectations would otherwise be skipped
  // without a failure.
  bool checked = false;
  f.fields[2].entry = [&] {
    // The screen is brought up to date first, as the checks below read the terminal. The positions
    // add the interior's origin (4, 6) to the field's row and column.
    kit::Refresh();
    EXPECT_EQ(term_.TextAt(4 + 3, 6 + 2, 8), "from exi");
    EXPECT_EQ(term_.AttrAt(4 + 3, 6 + 2), kActiveAttr);
    EXPECT_EQ(term_.TextAt(4 + 1, 6 + 20, 5), "12   ");
    EXPECT_EQ(term_.AttrAt(4 + 1, 6 + 20), kFieldAttr);
    // The field's help category is already in force when its entry routine runs.
    EXPECT_EQ(kit::HelpCategory, 33);
    checked = true;
  };
  term_.PushKeys({kit::kRight, kit::kRight, kit::kTab, kit::kCtrlEnter});
  EXPECT_EQ(kit::RunForm(f), 1);
  EXPECT_TRUE(checked);
  EXPECT_EQ(std::string(note), "from exi");
  // Outside a running form there is no current field, and the index says so with -1.
  EXPECT_EQ(kit::CurrentFieldIndex(), -1);
}

TEST_F(FormTest, RefusedDefinitions) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(kit::FormDef&);
    kit::ErrorCode error;
  };
  // The window's interior is 8 rows by 54 columns. Five places from column 50 would reach column
  // 54, one past the last, and row 8 is the first below the interior. Each case spoils one thing
  // in a form that is otherwise valid, so the error can only come from that.
  const Case cases[] = {
      {"no fields", [](kit::FormDef& f) { f.fields.clear(); }, kit::ErrorCode::kNoInputFields},
      {"unknown picture character", [](kit::FormDef& f) { f.fields[1].picture = "99X99"; }, kit::ErrorCode::kInvalidFormat},
      {"empty picture", [](kit::FormDef& f) { f.fields[1].picture = ""; }, kit::ErrorCode::kInvalidFormat},
      {"no buffer", [](kit::FormDef& f) { f.fields[1].buffer = kit::FieldBuffer(); }, kit::ErrorCode::kInvalidFormat},
      {"past the right edge", [](kit::FormDef& f) { f.fields[1].col = 50; }, kit::ErrorCode::kInvalidCoordinates},
      {"below the window", [](kit::FormDef& f) { f.fields[2].row = 8; }, kit::ErrorCode::kInvalidCoordinates},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::FormDef f = ThreeFields();
    c.spoil(f);
    EXPECT_EQ(kit::RunForm(f), -1);
    EXPECT_EQ(kit::LastError(), c.error);
  }
  // With the fixture's window closed, the unspoiled form is refused for the missing window alone.
  kit::CloseWindow();
  kit::FormDef f = ThreeFields();
  EXPECT_EQ(kit::RunForm(f), -1);
  EXPECT_EQ(kit::LastError(), kit::ErrorCode::kNoActiveWindow);
}

}  // namespace
}  // namespace kit_widgets_test
