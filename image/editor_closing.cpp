/*
 * Chains the loading and storing of editor texts into the steps for opening and closing an editor.
 * Both kinds of text use FieldTexts, so the RIC function texts must be stored before the option
 * texts are loaded over them.
 */
#include "image/editor_closing.h"

#include <cstdio>

#include "image/editor_texts.h"
#include "image/pager_image.h"

namespace image {

bool IsServiceRow(ImageSession& s, int k) {
  // As StoreRicFunctionFields tells a service row: by its decode text's "S".
  return ServicesAvailable(s) && k >= 4 && k < 16 && s.FieldTexts[2 * k][0] == 'S';
}

void SetServiceLengthDefaults(ImageSession& s) {
  for (int k = 4; k < 16; ++k) {
    char* length = s.FieldTexts[ServiceTextsEntry + 2 * (k - 4)];
    if (IsServiceRow(s, k) && length[0] == '\0') std::snprintf(length, FieldTextSize, "%s", ShortestServiceLength);
  }
}

void OpenRicFunctionTexts(ImageSession& s) {
  LoadRicFunctionFields(s);
  StoreRicFunctionFields(s);
  LoadRicFunctionFields(s);
}

void CloseRicFunctionTexts(ImageSession& s) {
  // Comes before the storing, which looks each length text up in its list.
  SetServiceLengthDefaults(s);
  StoreRicFunctionFields(s);
  LoadOptionFields(s);
  FinaliseImage(s);
  StoreOptionFields(s);
}

void CloseOptionTexts(ImageSession& s) { StoreOptionFields(s); }

}  // namespace image
