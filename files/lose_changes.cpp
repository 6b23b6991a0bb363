#include "files/lose_changes.h"

#include "image/pager_image.h"

namespace files {

int ConfirmLoseChanges(FileSession& s) {
  if (s.DataEditedFlag == 0) return 0;
  if (!image::AskQuestion(s.ThePerson(), image::Question::kLoseChanges)) return 1;
  s.DataEditedFlag = 0;
  return 0;
}

}  // namespace files
