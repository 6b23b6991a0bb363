#include "editors/options_editor.h"

#include "intl/intl_state.h"

#include <string>

#include "editors/address_check.h"
#include "editors/edit_detection.h"
#include "editors/editor_state.h"
#include "editors/editor_window.h"
#include "editors/language_hook.h"
#include "image/editor_closing.h"
#include "image/editor_texts.h"
#include "image/field_tables.h"
#include "image/pager_image.h"
#include "intl/character_hint.h"
#include "intl/hebrew_justify.h"
#include "intl/pager_text_validation.h"
#include "kit/key_reader.h"
#include "kit/window.h"
#include "ui/colour_table.h"

namespace editors {

namespace {

// Two columns of labels; each field 20 columns right of its label.
constexpr int LeftLabel = 1, RightLabel = 38, FieldOffset = 20;
constexpr int OverrideColumn = 31;
constexpr int SerialNumberRow = 17, FileNameRow = 18;
constexpr int FirstOptionRow = 9;

constexpr int MessageLength = 24;
constexpr int OptionLength = 15;
constexpr int AddressHelp = 33, SwitchOnHelp = 34, SerialPortHelp = 48, OverrideHelp = 100;
constexpr int OptionHelpBase = 101;
constexpr int OverrideOption = 4;
constexpr int FirstAddressTag = 2;

struct Place {
  int row, col;
};

// Rows 0-1: options 0-3; rows 9-16: options 5, 7, ..., 19 on the left and 6, 8, ..., 20 on the right.
Place OptionLabelPlace(int n) {
  if (n < OverrideOption) return {n / 2, n % 2 == 0 ? LeftLabel : RightLabel};
  // Option 5 lands on row 9 left and option 20 on row 16 right. Option 4 must not be placed here:
  // (4 - 5) / 2 truncates to 0, which gives row 9 right, the place of option 6. BuildForm
  // positions it itself.
  return {FirstOptionRow + (n - 5) / 2, n % 2 == 1 ? LeftLabel : RightLabel};
}

constexpr const char* AddressLabels[4] = {"1st Address", "2nd Address", "3rd Address", "4th Address"};
// The 1st and 2nd address share row 6, the 3rd and 4th row 7.
Place AddressLabelPlace(int k) { return {6 + k / 2, k % 2 == 0 ? LeftLabel : RightLabel}; }

void Label(Place at, const char* text) { kit::WindowPrintAt(at.row, at.col, ui::Attr(ui::kPanelText), text); }

kit::FormField MessageField(int row, char* text, int tag, int help) {
  kit::FormField f;
  f.row = row;
  f.col = LeftLabel + FieldOffset;
  f.picture = std::string(MessageLength, kit::kPictureAny);
  f.buffer = kit::FieldBuffer(text, image::MessageTextSize);
  f.tag = tag;
  f.helpCategory = help;
  f.entry = MessageEntryHook;
  f.exit = intl::JustifyHebrewText;
  f.validate = intl::ValidatePagerText;
  return f;
}

kit::FormField OptionField(int n) {
  const Place label = OptionLabelPlace(n);
  kit::FormField f;
  f.row = label.row;
  f.col = label.col + FieldOffset;
  f.picture = std::string(OptionLength, kit::kPictureNational);
  f.buffer = kit::FieldBuffer(intl::ScreenImage().FieldTexts[n], image::FieldTextSize);
  f.tag = ListTagBase + n;
  f.helpCategory = OptionHelpBase + n;
  f.entry = n == image::LanguageOption ? LanguageHook : ToggleHook;
  f.exit = intl::ClearCharacterHint;
  return f;
}

kit::FormDef BuildForm(const char* fileName) {
  kit::FormDef form;
  form.fieldAttr = ui::Attr(ui::kFormField);
  form.activeAttr = ui::Attr(ui::kFieldEdited);
  form.enter = kit::FormEnter::kNextWrap;

  Label({SwitchOnRow, LeftLabel}, "Switch on Message");
  form.fields.push_back(MessageField(SwitchOnRow, intl::ScreenImage().SwitchOnText, 0, SwitchOnHelp));
  Label({SerialPortRow, LeftLabel}, "Serial Port Message");
  form.fields.push_back(MessageField(SerialPortRow, intl::ScreenImage().SerialPortText, 1, SerialPortHelp));

  Label({5, LeftLabel}, image::OptionTable[OverrideOption].name);
  kit::FormField override;
  override.row = 5;
  override.col = OverrideColumn;
  override.picture = "??";
  override.buffer = kit::FieldBuffer(intl::ScreenImage().FieldTexts[OverrideOption], image::FieldTextSize);
  override.tag = ListTagBase + OverrideOption;
  override.helpCategory = OverrideHelp;
  override.entry = ToggleHook;
  override.exit = intl::ClearCharacterHint;
  form.fields.push_back(override);

  for (int k = 0; k < 4; ++k) {
    const Place label = AddressLabelPlace(k);
    Label(label, AddressLabels[k]);
    kit::FormField f;
    f.row = label.row;
    f.col = label.col + FieldOffset;
    f.picture = "9999999";
    f.buffer = kit::FieldBuffer(intl::ScreenImage().RicDigitTexts[k]);
    f.tag = FirstAddressTag + k;
    f.helpCategory = AddressHelp;
    f.validate = CheckAddressField;
    f.trimTrailingBlanks = false;
    form.fields.push_back(f);
  }
  FrameWarningRow = 8;
  CheckFrameWarning();

  for (int n = 5; n < image::OptionCount; ++n) {
    Label(OptionLabelPlace(n), image::OptionTable[n].name);
    form.fields.push_back(OptionField(n));
  }
  for (int n = 0; n < OverrideOption; ++n) {
    Label(OptionLabelPlace(n), image::OptionTable[n].name);
    form.fields.push_back(OptionField(n));
  }

  Label({SerialNumberRow, LeftLabel}, "Serial No-Mask");
  kit::WindowPrintAt(SerialNumberRow, LeftLabel + FieldOffset, ui::Attr(ui::kEditorStatus), intl::ScreenImage().SerialNumberText);
  Label({FileNameRow, LeftLabel}, "Filename");
  kit::WindowFillAt(FileNameRow, LeftLabel + FieldOffset, ui::Attr(ui::kPanelText), ' ', 80);
  kit::WindowPrintAt(FileNameRow, LeftLabel + FieldOffset, ui::Attr(ui::kEditorStatus), fileName ? fileName : "");
  return form;
}

// The closing's store on the texts as loaded: only what the user changes on the screen counts as
// an edit, not the fix-ups every store makes (byte 65, ProgramYear, the language texts).
void StoreUnedited(image::ImageSession& s) {
  image::LoadOptionFields(s);
  image::CloseOptionTexts(s);
}

}  // namespace

void MessageEntryHook() {
  const kit::FormField* field = kit::CurrentField();
  // Works because each message field stands on the same row as its mark.
  if (field != nullptr) ClearIllegalMark(field->row);
  intl::ShowCharacterHint();
}

kit::Key OptionsEditor(const char* fileName) {
  EditorWindow window;
  EditorMode = OptionsEditorMode;
  const ImageCopy unedited = ImageAfter(StoreUnedited);
  image::LoadOptionFields(intl::ScreenImage());

  kit::FormDef form = BuildForm(fileName);
  const kit::Key key = RunEditorForm(form);

  image::CloseOptionTexts(intl::ScreenImage());
  if (ImageDiffers(unedited)) intl::ScreenImage().DataEditedFlag = 1;
  kit::TypeAheadQueue.Clear();
  kit::EscSwitch = true;
  return key;
}

}  // namespace editors
