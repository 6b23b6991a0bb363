/*
 * Runs a data-entry form in the active window and answers queries about it while it runs. RunForm
 * checks the definition, pads the buffers, enters the first field and then handles one key per
 * turn: ending keys first, then Esc, Enter, moving keys and at last editing through EditField. The
 * field buffers hold the real text; the edit state is a working copy that has to be reloaded after
 * any routine that may have changed them. A move needs Leave to succeed before Enter is called.
 * Running forms sit on a shared stack, so a routine that starts another form gets its queries
 * answered by the inner one.
 */
#include "kit/form.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>

#include "kit/form_edit.h"
#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/kit_error.h"
#include "kit/screen.h"
#include "kit/terminal.h"
#include "kit/text.h"
#include "kit/window.h"

namespace kit {

std::string FieldBuffer::Get() const {
  // A bound string takes precedence over a char array. For the array, strnlen stops at capacity_,
  // so a text without a NUL never reads past the end.
  if (str_ != nullptr) return *str_;
  if (chars_ == nullptr || capacity_ == 0) return {};
  return std::string(chars_, strnlen(chars_, capacity_));
}

void FieldBuffer::Set(std::string_view text) {
  if (str_ != nullptr) {
    str_->assign(text);
    return;
  }
  if (chars_ == nullptr || capacity_ == 0) return;
  // One byte stays reserved for the NUL: with a capacity of 5, "ABCDEFG" is stored as "ABCD". The
  // check above rules out capacity 0, where the subtraction would wrap round.
  const std::size_t n = std::min(text.size(), capacity_ - 1);
  std::memcpy(chars_, text.data(), n);
  chars_[n] = '\0';
}

namespace {

struct RunningForm {
  FormDef* def = nullptr;
  WindowHandle window = 0;
  // Index of the field being edited, or -1 while there is none, as during the first drawing and
  // briefly in Leave. The queries test for -1 before using it as an index.
  int current = 0;
  FieldEdit edit;
};

// Forms running now, innermost last; the field queries act on the innermost.
std::vector<RunningForm*> running;

// Ties the stack entry to a scope, so it is popped on an exception too. Nested forms end in
// reverse order, which is why popping the back removes the right one.
class RunningGuard {
 public:
  explicit RunningGuard(RunningForm* form) { running.push_back(form); }
  ~RunningGuard() { running.pop_back(); }
  RunningGuard(const RunningGuard&) = delete;
  RunningGuard& operator=(const RunningGuard&) = delete;
};

int Length(const FormField& field) { return static_cast<int>(field.picture.size()); }

// Cuts or pads with blanks to exactly length characters: for length 4, "AB" becomes "AB  " and
// "ABCDE" becomes "ABCD".
std::string Fit(std::string_view text, int length) {
  std::string fitted(text.substr(0, std::min(text.size(), static_cast<std::size_t>(length))));
  fitted.resize(static_cast<std::size_t>(length), ' ');
  return fitted;
}

FormField& FieldAt(RunningForm& form, int index) { return form.def->fields[static_cast<std::size_t>(index)]; }

// Paints from the buffer, not from the edit copy, so a change must be stored before this is
// called. The attribute depends on form.current, which must therefore be set first as well.
void Draw(RunningForm& form, int index) {
  const FormField& field = FieldAt(form, index);
  const int attr = index == form.current ? form.def->activeAttr : form.def->fieldAttr;
  WindowPrintAt(field.row, field.col, attr, Fit(field.buffer.Get(), Length(field)));
}

// Output goes to the form's window even when a routine left another one on top; fields changed
// meanwhile are shown again.
void ToFormWindow(RunningForm& form) {
  // A form window that a routine has closed cannot be brought back, so the active window is then
  // left as it is.
  if (ActiveWindow() == form.window || !WindowIsOpen(form.window)) return;
  ActivateWindow(form.window);
  // All fields are repainted because RedrawField draws nothing while another window is active and
  // relies on this pass to show the change.
  for (int i = 0; i < static_cast<int>(form.def->fields.size()); ++i) Draw(form, i);
}

// The buffer is the truth: routines may have changed it behind the form's back.
void Reload(RunningForm& form) {
  const FormField& field = FieldAt(form, form.current);
  form.edit.text = Fit(field.buffer.Get(), Length(field));
  // The upper bound is the length itself, not length - 1, since a cursor standing past the last
  // position is a valid state.
  form.edit.cursor = std::clamp(form.edit.cursor, 0, Length(field));
}

// The position shown and reported: past the end is shown on the last position.
int ShownCursor(const RunningForm& form) {
  // In a field of length 5 a cursor of 5 is shown at 4. Check refuses empty pictures, so the
  // result does not fall below 0.
  return std::min(form.edit.cursor, Length(form.def->fields[static_cast<std::size_t>(form.current)]) - 1);
}

void PlaceCursor(RunningForm& form) {
  const FormField& field = FieldAt(form, form.current);
  WindowGoto(field.row, field.col + ShownCursor(form));
}

void Enter(RunningForm& form, int index) {
  form.current = index;
  // Only the cursor is reset; the insert mode kept in form.edit carries over from field to field.
  form.edit.cursor = 0;
  FormField& field = FieldAt(form, index);
  const auto category = static_cast<std::uint16_t>(field.helpCategory);
  // The category is set before the entry routine runs, so help called from that routine already
  // belongs to this field.
  SetWindowHelpCategory(form.window, category);
  SetHelpCategory(category);
  Reload(form);
  Draw(form, index);
  PlaceCursor(form);
  // The routine runs last, when the field is already current and drawn, so the query functions
  // describe this field to it. Reloading and drawing again afterwards picks up whatever it stored.
  if (field.entry) {
    field.entry();
    ToFormWindow(form);
    Reload(form);
    Draw(form, index);
  }
}

// Leaves the current field: its validation may refuse (unless the form is being cancelled), then
// its exit routine runs. Returns false when the cursor stays.
bool Leave(RunningForm& form, bool validate) {
  FormField& field = FieldAt(form, form.current);
  if (validate && field.validate) {
    const std::string text = Fit(field.buffer.Get(), Length(field));
    const int verdict = field.validate(text);
    // The form's window comes back before the verdict is looked at, because the routine may have
    // opened a window of its own, and a refusal draws at once.
    ToFormWindow(form);
    if (verdict != kFieldAccepted) {
      form.edit.cursor = 0;
      Reload(form);
      Draw(form, form.current);
      return false;
    }
  }
  // Reached only when validation accepted the text, was absent or was skipped, so a refused field
  // never runs its exit routine.
  if (field.exit) {
    field.exit();
    ToFormWindow(form);
  }
  const int left = form.current;
  form.current = -1;  // drawn as a field not being edited
  Draw(form, left);
  // The index is put back because the caller may still report this field as the one the form ended
  // in; moving on is left to Enter.
  form.current = left;
  return true;
}

int FieldCount(const RunningForm& form) { return static_cast<int>(form.def->fields.size()); }

// The field Up or Down goes to: the nearest row above or below (wrapping round), and on it the
// field closest in column to the current one.
int Vertical(const RunningForm& form, int step) {
  const FormField& here = form.def->fields[static_cast<std::size_t>(form.current)];
  int targetRow = -1;
  for (const FormField& f : form.def->fields) {
    const bool beyond = step > 0 ? f.row > here.row : f.row < here.row;
    // Among the rows beyond the current one this keeps the nearest. With fields on rows 2, 5 and
    // 9, going down from 5 gives 9; from 9 nothing lies beyond and targetRow stays -1.
    if (beyond && (targetRow < 0 || (step > 0 ? f.row < targetRow : f.row > targetRow))) targetRow = f.row;
  }
  if (targetRow < 0) {  // wrap: the top row going down, the bottom row going up
    // With no row beyond, every row competes and the far end wins: going down from row 9 in the
    // example above leads to row 2.
    for (const FormField& f : form.def->fields)
      if (targetRow < 0 || (step > 0 ? f.row < targetRow : f.row > targetRow)) targetRow = f.row;
  }
  int best = form.current;
  int bestDistance = -1;
  for (int i = 0; i < FieldCount(form); ++i) {
    const FormField& f = form.def->fields[static_cast<std::size_t>(i)];
    if (f.row != targetRow) continue;
    const int distance = std::abs(f.col - here.col);
    // The strict comparison lets the field with the lower index win when two are equally far away.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// Where a moving key takes the cursor; -1 when the key does not move between fields.
int MoveTarget(const RunningForm& form, Key key) {
  const int count = FieldCount(form);
  const int last = count - 1;
  switch (key) {
    case kTab: return (form.current + 1) % count;
    // Adding count first keeps the value from going negative: from field 0 of 4, (0 + 4 - 1) % 4
    // gives 3.
    case kShiftTab: return (form.current + count - 1) % count;
    case kDown: return Vertical(form, +1);
    case kUp: return Vertical(form, -1);
    case kPgUp: case kCtrlHome: return 0;
    case kPgDn: case kCtrlEnd: return last;
    default: return -1;
  }
}

// Changes nothing in the form, so a refused definition leaves its buffers as they were. Only the
// first problem found is reported.
int Check(const FormDef& def) {
  if (def.fields.empty()) {
    SetError(ErrorCode::kNoInputFields);
    return -1;
  }
  const WindowHandle window = ActiveWindow();
  if (window == 0) {
    SetError(ErrorCode::kNoActiveWindow);
    return -1;
  }
  WindowGeometry g;
  GetWindowGeometry(window, g);
  for (const FormField& f : def.fields) {
    // An empty picture needs its own test because PictureValid accepts it; the cursor arithmetic
    // relies on a length of at least 1.
    if (f.picture.empty() || !PictureValid(f.picture) || !f.buffer.Bound()) {
      SetError(ErrorCode::kInvalidFormat);
      return -1;
    }
    // Positions count from 0, so a field may end exactly at the edge: column 15 with length 5 fits
    // a window of 20 columns.
    if (f.row < 0 || f.col < 0 || f.row >= g.rows || f.col + Length(f) > g.cols) {
      SetError(ErrorCode::kInvalidCoordinates);
      return -1;
    }
  }
  return 1;
}

// Puts the cursor and the help category back and trims the buffers, on every way out.
class EndGuard {
 public:
  // Has to be built before the form shows the cursor or enters a field, or it would save the
  // form's own settings instead of the caller's.
  explicit EndGuard(FormDef& def) : def_(def), cursorShown_(CursorVisible()), help_(HelpCategory) {}
  ~EndGuard() {
    for (FormField& f : def_.fields)
      if (f.trimTrailingBlanks) f.buffer.Set(TrimRight(f.buffer.Get()));
    SetCursorVisible(cursorShown_);
    SetHelpCategory(help_);
  }
  EndGuard(const EndGuard&) = delete;
  EndGuard& operator=(const EndGuard&) = delete;

 private:
  FormDef& def_;
  bool cursorShown_;
  std::uint16_t help_;
};

}  // namespace

int RunForm(FormDef& def, FormEnding* ending) {
  SetError(ErrorCode::kNoError);
  if (Check(def) < 0) return -1;
  for (FormField& f : def.fields) f.buffer.Set(Fit(f.buffer.Get(), Length(f)));

  // Declared before the registration below, so it is destroyed after it: the form leaves the stack
  // first, then the buffers are trimmed and the settings restored.
  EndGuard guard(def);
  RunningForm form;
  form.def = &def;
  form.window = ActiveWindow();
  // With no current field, the first drawing paints every field in the inactive attribute; Enter
  // then highlights the first one.
  form.current = -1;
  RunningGuard registered(&form);
  for (int i = 0; i < FieldCount(form); ++i) Draw(form, i);
  SetCursorVisible(true);
  const int first = def.firstField >= 0 && def.firstField < FieldCount(form) ? def.firstField : 0;
  Enter(form, first);

  auto finish = [&](int result, Key key) {
    if (ending != nullptr) {
      ending->key = key;
      ending->field = form.current;
    }
    return result;
  };

  for (;;) {
    // Brings the edit copy in line with the buffer before each key, which also covers text that a
    // char buffer was too short to keep.
    Reload(form);
    PlaceCursor(form);
    bool endForm = false;
    const Key key = def.keyReader ? def.keyReader(endForm) : GetKey();
    ToFormWindow(form);
    Reload(form);  // the reader may have run routines that changed the field

    // Tested before all other meanings, so an Esc, Enter or Tab listed in endKeys ends the form as
    // accepted, after validation, instead of doing its usual work.
    if (endForm || std::find(def.endKeys.begin(), def.endKeys.end(), key) != def.endKeys.end() ||
        key == kCtrlEnter) {
      if (Leave(form, true)) return finish(1, key);
      continue;
    }
    if (key == kEsc) {
      if (!EscSwitch) continue;
      // The result can be ignored: without validation Leave always returns true. The exit routine
      // still runs on a cancel.
      Leave(form, false);
      SetError(ErrorCode::kEscapePressed);
      return finish(0, key);
    }
    if (key == kEnter) {
      const bool lastField = form.current == FieldCount(form) - 1;
      if (def.enter == FormEnter::kAccept || (def.enter == FormEnter::kNextThenAccept && lastField)) {
        if (Leave(form, true)) return finish(1, key);
        continue;
      }
      const int next = (form.current + 1) % FieldCount(form);
      // In a form with one field the next field is the current one, so nothing is validated and no
      // routine runs.
      if (next != form.current && Leave(form, true)) Enter(form, next);
      continue;
    }
    const int target = MoveTarget(form, key);
    if (target >= 0) {
      if (target != form.current && Leave(form, true)) Enter(form, target);
      continue;
    }
    FormField& field = FieldAt(form, form.current);
    // Cursor keys also come back as kChanged; comparing the texts avoids storing and redrawing
    // when only the cursor moved.
    const std::string before = form.edit.text;
    switch (EditField(form.edit, field.picture, key)) {
      case EditOutcome::kChanged:
        if (form.edit.text != before) {
          field.buffer.Set(form.edit.text);
          Draw(form, form.current);
        }
        break;
      case EditOutcome::kRefused:
        Bell();
        break;
      case EditOutcome::kNotMine:
        break;
    }
  }
}

int CurrentFieldIndex() { return running.empty() ? -1 : running.back()->current; }

const FormField* CurrentField() {
  if (running.empty() || running.back()->current < 0) return nullptr;
  return &FieldAt(*running.back(), running.back()->current);
}

int CurrentFieldCursor() {
  if (running.empty() || running.back()->current < 0) return -1;
  return ShownCursor(*running.back());
}

int FindFieldByTag(int tag) {
  if (running.empty()) return -1;
  const auto& fields = running.back()->def->fields;
  // When several fields share a tag, the first in Tab order is found.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].tag == tag) return static_cast<int>(i);
  return -1;
}

std::string FieldText(int index) {
  if (running.empty() || index < 0 || index >= FieldCount(*running.back())) return {};
  const FormField& field = FieldAt(*running.back(), index);
  return Fit(field.buffer.Get(), Length(field));
}

int SetFieldText(int index, std::string_view text) {
  if (running.empty() || index < 0 || index >= FieldCount(*running.back())) return 0;
  RunningForm& form = *running.back();
  FormField& field = FieldAt(form, index);
  field.buffer.Set(Fit(text, Length(field)));
  // Without this the edit copy would keep the old text until the next reload; the cursor stays
  // where it was.
  if (index == form.current) Reload(form);
  return RedrawField(index);
}

int RedrawField(int index) {
  if (running.empty() || index < 0 || index >= FieldCount(*running.back())) return 0;
  RunningForm& form = *running.back();
  if (ActiveWindow() != form.window) return 1;  // shown when the form's window is on top again
  Draw(form, index);
  if (form.current >= 0) PlaceCursor(form);
  return 1;
}

}  // namespace kit
