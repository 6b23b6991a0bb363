#include "editors/language_hook.h"

#include "intl/intl_state.h"

#include <algorithm>
#include <cstdint>

#include "editors/editor_window.h"
#include "image/field_tables.h"
#include "image/language_blocks.h"
#include "image/pager_image.h"
#include "intl/pager_text_validation.h"
#include "kit/form.h"
#include "kit/window.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace editors {

namespace {

// These tags must match the ones the options editor gives its two message fields, because the hook
// finds the fields by them.
constexpr int SwitchOnTag = 0;
constexpr int SerialPortTag = 1;
constexpr int ResetHelp = 100;

// Indexed directly by the mask, hence the null entry for 0, when nothing differs.
constexpr const char* ResetQuestions[] = {
    nullptr,
    "Re-Set Switch On Message to Default (Y/N)?",
    "Re-Set Serial Port Message to Default (Y/N)?",
    "Re-Set Switch On and Serial Port Messages (Y/N)?",
};

constexpr int MessageFieldLength = 24;

std::string Padded(std::string_view text) {
  std::string padded(text.substr(0, std::min<std::size_t>(text.size(), MessageFieldLength)));
  padded.resize(MessageFieldLength, ' ');
  return padded;
}

void MarkIfIllegal(int row, std::string_view text) {
  if (intl::FirstRefusedCharacter(text) >= 0)
    kit::WindowPrintAt(row, IllegalColumn, ui::Attr(ui::kEditorStatus), IllegalMark);
}

}  // namespace

std::string SwitchOnDefault(int languageCode) {
  return image::DefaultMessageText(image::LanguageBlockOf(languageCode).switchOnDefault);
}

std::string SerialPortDefault(int languageCode) {
  return image::DefaultMessageText(image::LanguageBlockOf(languageCode).serialPortDefault);
}

int MessagesDifferingFromDefaults(std::string_view switchOn, std::string_view serialPort, int languageCode) {
  int differing = 0;
  // Only the field text is padded, so the comparison relies on the defaults already being 24
  // characters long. If both messages differ the result is 1 + 2 = 3.
  if (Padded(switchOn) != SwitchOnDefault(languageCode)) differing += 1;
  if (Padded(serialPort) != SerialPortDefault(languageCode)) differing += 2;
  return differing;
}

const char* ResetQuestion(int differing) {
  return differing >= 1 && differing <= 3 ? ResetQuestions[differing] : nullptr;
}

void ClearIllegalMark(int row) {
  kit::WindowPrintAt(row, IllegalColumn, ui::Attr(ui::kEditorStatus), "       ");
}

void LanguageHook() {
  ClearIllegalMark(SwitchOnRow);
  ClearIllegalMark(SerialPortRow);
  ToggleHook();

  const int chosen = ui::ToggleIndex;
  if (chosen == intl::ScreenImage().PagerImage[image::LanguageCode]) return;
  intl::ScreenImage().PagerImage[image::LanguageCode] = static_cast<std::uint8_t>(chosen);
  image::SelectCharacterSet(intl::ScreenImage(), chosen);

  const int switchOnField = kit::FindFieldByTag(SwitchOnTag);
  const int serialPortField = kit::FindFieldByTag(SerialPortTag);
  const std::string switchOn = kit::FieldText(switchOnField);
  const std::string serialPort = kit::FieldText(serialPortField);
  const int differing = MessagesDifferingFromDefaults(switchOn, serialPort, chosen);
  if (differing == 0) return;

  if (ui::AskYesNoStrict(ResetQuestion(differing), ResetHelp)) {
    if (differing & 1) kit::SetFieldText(switchOnField, SwitchOnDefault(chosen));
    if (differing & 2) kit::SetFieldText(serialPortField, SerialPortDefault(chosen));
  } else {
    MarkIfIllegal(SwitchOnRow, switchOn);
    MarkIfIllegal(SerialPortRow, serialPort);
  }
}

}  // namespace editors
