#include "editors/address_check.h"

#include "intl/intl_state.h"

#include <cstdio>
#include <string>

#include "editors/editor_state.h"
#include "image/address_rules.h"
#include "image/editor_texts.h"
#include "kit/form.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace editors {

namespace {

// The warning's own width: blanks of it clear it.
constexpr int FrameWarningWidth = 40;
static_assert(std::char_traits<char>::length(image::FrameWarning) == FrameWarningWidth);

}  // namespace

void CheckFrameWarning() {
  const long second = image::AddressValue(intl::ScreenImage().RicDigitTexts[1]);
  const long fourth = image::AddressValue(intl::ScreenImage().RicDigitTexts[3]);
  const std::string text =
      image::FramesDiffer(second, fourth) ? image::FrameWarning : std::string(FrameWarningWidth, ' ');
  kit::WindowPrintAt(FrameWarningRow, FrameWarningColumn, ui::Attr(ui::kEditorStatus), text);
}

int CheckAddressField(std::string_view text) {
  CheckFrameWarning();
  if (image::AddressTextFault(text) != image::AddressFault::kNone) {
    kit::SetCursorVisible(false);
    ui::ErrorBox(image::InvalidAddressMessage);
    kit::SetCursorVisible(true);
    return kit::kFieldRefused;
  }
  char digits[24];
  std::snprintf(digits, sizeof digits, "%07ld", image::AddressValue(text));
  kit::SetFieldText(kit::CurrentFieldIndex(), digits);
  return kit::kFieldAccepted;
}

}  // namespace editors
