#include "intl/national_key_reader.h"

#include "intl/character_popups.h"
#include "intl/intl_state.h"
#include "kit/key_reader.h"

namespace intl {
namespace {

// Keys the editor itself handles: they end the form.
constexpr kit::Key kEditorKeys[] = {kit::kF2, kit::kF3, kit::kF4, kit::kF5, kit::kF6,
                                    kit::kF7, kit::kF8, kit::kF9, kit::kF10, kit::kAltF10};

}  // namespace

kit::Key NationalKeyReader(bool& endForm) {
  const kit::Key key = kit::GetKey();
  for (kit::Key k : kEditorKeys)
    if (key == k) endForm = true;
  if (key == kit::kShiftF2 && NationalPopupEnabled != 0) AlphabetPopup();
  return key;
}

}  // namespace intl
