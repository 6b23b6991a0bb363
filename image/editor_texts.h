// The texts the two editors and the configuration sheet work on, and their conversion from and to
// the image. This module owns the buffers; editors edit them in place.
#pragma once
#include "image/image_session.h"

namespace image {

// The texts themselves are members of the session (image_session.h).
// 1 when the loaded image has the large memory, which carries the information services.
bool ServicesAvailable(ImageSession& s);

void LoadRicFunctionFields(ImageSession& s);
void StoreRicFunctionFields(ImageSession& s);
void LoadOptionFields(ImageSession& s);
void StoreOptionFields(ImageSession& s);

void ClearEditorTexts(ImageSession& s);

}  // namespace image
