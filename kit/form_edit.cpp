/*
 * Applies single keys to the text of one field and decides which characters its picture admits,
 * without touching the screen or the buffers. EditField handles the editing keys first and treats
 * what remains as typed characters, which must pass PictureAccepts. The text keeps its length
 * through every change, so its positions stay matched with those of the picture. The outcome tells
 * the caller whether to redraw, ring the bell or ignore the key.
 */
#include "kit/form_edit.h"

#include "kit/form.h"

namespace kit {

int PictureAccepts(char picture, unsigned char ch) {
  switch (picture) {
    case kPictureAny:
      return ch != 0 ? 1 : 0;
    // Each position is judged alone, so "1-.+" passes a picture of four such characters; the form
    // of a whole number is not checked here.
    case kPictureNumber:
      return ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.') ? 1 : 0;
    case kPictureNational:
      return ch >= 0x20 ? 1 : 0;
    case kPicturePrintable:
      return (ch >= 0x20 && ch <= 0x7E) ? 1 : 0;
    default:
      return 0;
  }
}

// An empty picture also gives 1, so a caller that needs at least one position must test for that
// itself.
int PictureValid(std::string_view picture) {
  for (char p : picture)
    if (p != kPictureAny && p != kPictureNumber && p != kPictureNational && p != kPicturePrintable) return 0;
  return 1;
}

namespace {

// Keys whose character is a command, whatever their scan code (the keypad's Enter too); every
// other key with a character of its own is typed.
bool IsControlKey(Key key) {
  switch (KeyChar(key)) {
    case 0x08: case 0x09: case 0x0A: case 0x0D: case 0x1B:
      return true;
    default:
      return key == kCtrlU;
  }
}

// Deletes one character and adds a blank at the end, so "ABCD" at 1 becomes "ACD ". The position
// must lie inside the text.
void CloseUp(std::string& text, int at) {
  text.erase(static_cast<std::string::size_type>(at), 1);
  text.push_back(' ');
}

}  // namespace

EditOutcome EditField(FieldEdit& edit, std::string_view picture, Key key) {
  const int length = static_cast<int>(edit.text.size());
  if (length == 0) return EditOutcome::kNotMine;
  edit.cursor = edit.cursor < 0 ? 0 : (edit.cursor > length ? length : edit.cursor);
  const bool pastEnd = edit.cursor == length;
  const auto at = static_cast<std::string::size_type>(edit.cursor);
  switch (key) {
    case kLeft:
      // At the left edge the key still counts as handled, so no bell rings.
      if (edit.cursor > 0) --edit.cursor;
      return EditOutcome::kChanged;
    case kRight:
      if (!pastEnd) ++edit.cursor;
      return EditOutcome::kChanged;
    case kHome:
      edit.cursor = 0;
      return EditOutcome::kChanged;
    case kEnd: {
      // Stops after the last non-blank: "AB   " gives 2, a blank field 0, and a full one its
      // length, which is past the end.
      int end = length;
      while (end > 0 && edit.text[static_cast<std::string::size_type>(end - 1)] == ' ') --end;
      edit.cursor = end;
      return EditOutcome::kChanged;
    }
    case kIns:
      edit.insert = !edit.insert;
      return EditOutcome::kChanged;
    case kBackspace:
      if (edit.cursor == 0) return EditOutcome::kRefused;
      // Stepping back first makes the cursor point at the character to delete, even from past the
      // end.
      --edit.cursor;
      CloseUp(edit.text, edit.cursor);
      return EditOutcome::kChanged;
    case kDel:
      if (!pastEnd) CloseUp(edit.text, edit.cursor);
      return EditOutcome::kChanged;
    case kCtrlU:
      // Past the end the count is 0, and the text stays whole.
      edit.text.replace(at, edit.text.size() - at, edit.text.size() - at, ' ');
      return EditOutcome::kChanged;
    default:
      break;
  }
  const unsigned char ch = KeyChar(key);
  if (ch == 0 || IsControlKey(key)) return EditOutcome::kNotMine;
  // The order matters: the first two tests make sure that picture[at] exists before it is read.
  if (pastEnd || static_cast<int>(picture.size()) != length || !PictureAccepts(picture[at], ch))
    return EditOutcome::kRefused;
  if (edit.insert) {
    // The character pushed off the end must be a blank: insert never loses text.
    if (edit.text.back() != ' ') return EditOutcome::kRefused;
    // Dropping the final blank before inserting keeps the length: typing X at 1 in "AB  " gives
    // "AB " and then "AXB ".
    edit.text.pop_back();
    edit.text.insert(at, 1, static_cast<char>(ch));
  } else {
    edit.text[at] = static_cast<char>(ch);
  }
  ++edit.cursor;
  return EditOutcome::kChanged;
}

}  // namespace kit
