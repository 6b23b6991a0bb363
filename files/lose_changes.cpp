/*
 * Turns the answer into a stop code; the quiet answerer's No keeps edits flagged.
 */
#include "files/lose_changes.h"

#include "files/file_questions.h"
#include "image/pager_image.h"

namespace files {

int ConfirmLoseChanges() {
  if (image::DataEditedFlag == 0) return 0;
  if (!Answerer().Ask(FileQuestion::kLoseChanges)) return 1;
  image::DataEditedFlag = 0;
  return 0;
}

}  // namespace files
