/*
 * Runs the load and store steps in the order that carries editor texts into the image.
 */
#include "image/editor_closing.h"

#include <cstdio>

#include "image/editor_texts.h"
#include "image/pager_image.h"

namespace image {

bool IsServiceRow(int k) {
  // As StoreRicFunctionFields tells a service row: by its decode text's "S".
  return ServicesAvailable() && k >= 4 && k < 16 && FieldTexts[2 * k][0] == 'S';
}

void SetServiceLengthDefaults() {
  for (int k = 4; k < 16; ++k) {
    // Length texts are two entries apart: row 4 uses ServiceTextsEntry, row 15 ServiceTextsEntry +
    // 22.
    char* length = FieldTexts[ServiceTextsEntry + 2 * (k - 4)];
    if (IsServiceRow(k) && length[0] == '\0') std::snprintf(length, FieldTextSize, "%s", ShortestServiceLength);
  }
}

void OpenRicFunctionTexts() {
  LoadRicFunctionFields();
  StoreRicFunctionFields();
  LoadRicFunctionFields();
}

void CloseRicFunctionTexts() {
  // Must precede the store, so that an empty service length is stored as the default.
  SetServiceLengthDefaults();
  StoreRicFunctionFields();
  LoadOptionFields();
  FinaliseImage();
  StoreOptionFields();
}

void CloseOptionTexts() { StoreOptionFields(); }

}  // namespace image
