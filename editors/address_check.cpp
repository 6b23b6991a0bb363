#include "editors/address_check.h"
#include "intl/intl_state.h"

#include <cstdio>
#include <string>

#include "editors/editor_state.h"
#include "image/editor_texts.h"
#include "image/ric_address.h"
#include "kit/form.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace editors {

namespace {

constexpr int FrameWarningWidth = 40;
static_assert(std::char_traits<char>::length(FrameWarning) == FrameWarningWidth);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

long AddressValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long value = 0;
  int digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
    if (digits >= 9) return -1;  // far beyond any address; keeps the sum in range
    value = value * 10 + (text[i] - '0');
  }
  while (i < text.size() && text[i] == ' ') ++i;
  return i == text.size() ? value : -1;
}

bool FramesDiffer(long second, long fourth) { return second > 0 && fourth > 0 && second % 8 != fourth % 8; }

void CheckFrameWarning() {
  const long second = AddressValue(intl::ScreenImage().RicDigitTexts[1]);
  const long fourth = AddressValue(intl::ScreenImage().RicDigitTexts[3]);
  const std::string text = FramesDiffer(second, fourth) ? FrameWarning : std::string(FrameWarningWidth, ' ');
  kit::WindowPrintAt(FrameWarningRow, FrameWarningColumn, ui::Attr(ui::kEditorStatus), text);
}

int CheckAddressField(std::string_view text) {
  CheckFrameWarning();
  const long address = AddressValue(text);
  if (address < 0 || !image::AddressAllowed(address)) {
    kit::SetCursorVisible(false);
    ui::ErrorBox(InvalidAddressMessage);
    kit::SetCursorVisible(true);
    return kit::kFieldRefused;
  }
  char digits[24];
  std::snprintf(digits, sizeof digits, "%07ld", address);
  kit::SetFieldText(kit::CurrentFieldIndex(), digits);
  return kit::kFieldAccepted;
}

}  // namespace editors
