// Data-entry forms: fields at positions of the active window, each with a picture that says what
// may be typed at each position, a text buffer, a help category and entry, exit and validation
// routines. RunForm edits the buffers in place and returns the key that ended the form.
//
// Editing: typing overwrites (Ins toggles insert mode for the rest of the run; the form starts in
// overtype) and steps right; after the last position the cursor stands past the end, where
// characters are refused. Left/Right/Home/End move inside the field (End goes after the last
// non-blank); Backspace deletes left of the cursor and Del at it, the rest closing up; Ctrl+U
// blanks from the cursor to the end of the field. A character the picture refuses rings the bell.
// Every change is written to the field's buffer at once.
//
// Moving: Tab next field, Shift+Tab previous (both wrap); Down/Up the nearest field on the next
// lower/higher row, closest in column (wrapping top to bottom); Enter next field, and on the last
// field it accepts the form (see FormEnter); PgUp and Ctrl+Home the first field, PgDn and Ctrl+End
// the last. Ending: Ctrl+Enter accepts; Esc cancels when EscSwitch is on (ignored otherwise); a key
// of FormDef::endKeys, or one the key reader flags, ends the form accepted with that key.
//
// Buffers: when the form starts every buffer is padded with blanks (or cut) to its field's length,
// so that routines see the whole field while the form runs; when the form ends, fields with
// trimTrailingBlanks lose their trailing blanks. A buffer always holds what the field shows.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/keys.h"

namespace kit {

// Picture characters.
inline constexpr char kPictureAny = '?';        // any character
inline constexpr char kPictureNumber = '9';     // a digit, '+', '-' or '.'
inline constexpr char kPictureNational = 'Z';   // 0x20 upwards, 0x80-0xFF included
inline constexpr char kPicturePrintable = '*';  // printable ASCII 0x20-0x7E

// 1 when the picture character is one of the four and accepts ch, else 0.
int PictureAccepts(char picture, unsigned char ch);

// Where a field's text lives: a std::string, or a fixed char buffer holding a NUL-terminated text
// (capacity counts the NUL; a field longer than capacity - 1 keeps only what fits).
class FieldBuffer {
 public:
  FieldBuffer() = default;
  FieldBuffer(std::string& text) : str_(&text) {}  // NOLINT: binding is the point
  FieldBuffer(char* chars, std::size_t capacity) : chars_(chars), capacity_(capacity) {}
  template <std::size_t N>
  FieldBuffer(char (&chars)[N]) : chars_(chars), capacity_(N) {}  // NOLINT

  bool Bound() const { return str_ != nullptr || (chars_ != nullptr && capacity_ > 0); }
  std::string Get() const;
  void Set(std::string_view text);

 private:
  std::string* str_ = nullptr;
  char* chars_ = nullptr;
  std::size_t capacity_ = 0;
};

// Validation results (a validation routine gets the field's whole text).
inline constexpr int kFieldAccepted = 0;
inline constexpr int kFieldRefused = 1;  // the cursor stays in the field, at its first position

using FieldRoutine = std::function<void()>;
using FieldValidation = std::function<int(std::string_view text)>;
// A form's key reader returns the next key; setting endForm makes that key end the form (accepted).
using FormKeyReader = std::function<Key(bool& endForm)>;

struct FormField {
  int row = 0;               // inside the active window
  int col = 0;
  std::string picture{};     // one picture character per position; its length is the field's length
  FieldBuffer buffer{};
  int tag = 0;
  int helpCategory = 0;      // HelpCategory while the cursor is in the field
  FieldRoutine entry{};      // when the cursor enters the field (may read and queue keys)
  FieldRoutine exit{};       // when it leaves, also when the form ends
  FieldValidation validate{};  // before leaving, except when Esc cancels the form
  bool trimTrailingBlanks = true;
};

// What Enter does.
enum class FormEnter {
  kNextThenAccept,  // next field; on the last field it accepts the form
  kNextWrap,        // next field, wrapping to the first
  kAccept,          // accepts the form at once
};

struct FormDef {
  std::vector<FormField> fields{};  // in Tab order
  int fieldAttr = 0x07;           // fields not being edited
  int activeAttr = 0x70;          // the field being edited
  std::vector<Key> endKeys{};     // keys that end the form (accepted) and are returned
  FormKeyReader keyReader{};      // empty: the kit's key reader
  FormEnter enter = FormEnter::kNextThenAccept;
  int firstField = 0;
};

struct FormEnding {
  Key key = kNoKey;  // the key that ended the form (Ctrl+Enter, Enter, Esc, an end key)
  int field = -1;    // index of the field the cursor was in
};

// Runs the form in the active window. Returns 1 accepted, 0 cancelled with Esc (error code 1), -1
// failure with the kit error code set (7 no fields, 4 no active window, 6 an empty picture, one
// with another character or a field without a buffer, 5 a field outside the window). The error
// code is cleared when the form starts. ending may be null.
int RunForm(FormDef& form, FormEnding* ending = nullptr);

// The running form (the innermost, when a routine runs another form). All of these act on it and
// return -1 / an empty text / 0 when no form runs or the index is out of range.
int CurrentFieldIndex();
const FormField* CurrentField();
// The cursor's position inside the current field, 0-based, as shown: once the last position has
// been typed the cursor stands past the end (typing is refused there) and this gives length - 1.
int CurrentFieldCursor();
int FindFieldByTag(int tag);           // index of the field, -1 when none has the tag
std::string FieldText(int index);      // padded to the field's length
// Stores a text into a field's buffer (padded or cut to the field's length) and redraws it; the
// current field keeps its cursor. Returns 1, 0 when there is no such field.
int SetFieldText(int index, std::string_view text);
// Redraws a field from its buffer, in the active attribute when it is the current field.
int RedrawField(int index);

}  // namespace kit
