// Editing inside one form field, apart from the screen: the text under edit, the cursor and the
// insert mode, changed key by key under the field's picture.
#pragma once
#include <string>
#include <string_view>

#include "kit/keys.h"

namespace kit {

struct FieldEdit {
  std::string text;  // always exactly as long as the picture
  int cursor = 0;    // 0 .. length: after the last position has been typed it stands past the end
  bool insert = false;
};

enum class EditOutcome {
  kChanged,   // text or cursor handled
  kRefused,   // a character the picture does not accept, or insert with a full field: ring the bell
  kNotMine,   // not an editing key
};

// Applies one key to the field. Typing the last position moves the cursor past the end, where a
// further character is refused; so a value as long as the field followed by Ctrl+U stays whole.
EditOutcome EditField(FieldEdit& edit, std::string_view picture, Key key);

// 1 when every character of the picture is one of the four picture characters.
int PictureValid(std::string_view picture);

}  // namespace kit
