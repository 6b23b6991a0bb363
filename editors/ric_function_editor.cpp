#include "editors/ric_function_editor.h"

#include "intl/intl_state.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/edit_detection.h"
#include "editors/editor_state.h"
#include "editors/editor_window.h"
#include "image/editor_closing.h"
#include "image/editor_texts.h"
#include "image/field_tables.h"
#include "image/pager_image.h"
#include "intl/character_hint.h"
#include "intl/hebrew_justify.h"
#include "intl/pager_text_validation.h"
#include "kit/key_reader.h"
#include "kit/text.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace editors {

namespace {

// Columns of the fields of a row.
constexpr int DecodeColumn = 24;
constexpr int BeepColumn = 30;
constexpr int MaxLengthColumn = 36;
constexpr int TitleColumn = 43;       // receiver title; "**> " on a service row
constexpr int ServiceTitleColumn = 47;
constexpr int ServiceTitleEndColumn = 63;  // " <**"
constexpr int EnableColumn = 70;
constexpr int FirstRowOfFields = 2;

constexpr int ReceiverTitleLength = 24;
constexpr int ServiceTitleLength = 16;

// Help categories of the fields.
constexpr int DecodeHelp = 55, BeepHelp = 56, MaxLengthHelp = 57, ReceiverTitleHelp = 58,
              ServiceTitleHelp = 59, EnableHelp = 60;

constexpr const char* ServiceText = "S ";

struct Headings {
  int col;
  const char* first;
  const char* second;
};
constexpr Headings WithServices = {20, " Decode  Beep  Service  Receiver Stored Message  Service",
                                   "Function Type  Max Len  **>Information Title<**  Enable "};
constexpr Headings WithoutServices = {21, " Decode  Beep                                           ",
                                      "Function Type           Receiver Stored Message         "};

int Row(int k) { return k + FirstRowOfFields; }

char* Title(int k) { return intl::ScreenImage().TitleTexts[k / 4][k % 4]; }

bool ServiceRow(int k) { return image::IsServiceRow(intl::ScreenImage(), k); }

std::string Picture(int length) { return std::string(static_cast<std::size_t>(length), kit::kPictureAny); }

kit::FormField ListField(int row, int col, int length, char* text, int entry, int help) {
  kit::FormField f;
  f.row = row;
  f.col = col;
  f.picture = Picture(length);
  f.buffer = kit::FieldBuffer(text, image::FieldTextSize);
  f.tag = ListTagBase + entry;
  f.helpCategory = help;
  f.entry = ToggleHook;
  f.exit = intl::ClearCharacterHint;
  return f;
}

kit::FormField TitleField(int row, int col, int length, char* text, int tag, int help) {
  kit::FormField f;
  f.row = row;
  f.col = col;
  f.picture = Picture(length);
  f.buffer = kit::FieldBuffer(text, image::TitleTextSize);
  f.tag = tag;
  f.helpCategory = help;
  f.entry = intl::ShowCharacterHint;
  f.exit = intl::JustifyHebrewText;
  f.validate = intl::ValidatePagerText;
  return f;
}

// Headings, labels and fields for the layout the decode texts give now.
kit::FormDef BuildForm() {
  kit::FormDef form;
  form.fieldAttr = ui::Attr(ui::kFormField);
  form.activeAttr = ui::Attr(ui::kFieldEdited);
  form.enter = kit::FormEnter::kNextWrap;

  const Headings& h = image::ServicesAvailable(intl::ScreenImage()) ? WithServices : WithoutServices;
  kit::WindowPrintAt(0, h.col, ui::Attr(ui::kPanelText), h.first);
  kit::WindowPrintAt(1, h.col, ui::Attr(ui::kPanelText), h.second);

  image::SetServiceLengthDefaults(intl::ScreenImage());
  int titleTag = 0;
  for (int k = 0; k < 16; ++k) {
    const int ric = k / 4 + 1, fc = k % 4;
    char label[32];
    if (fc == 0)
      std::snprintf(label, sizeof label, "RIC %d Function Code %d ", ric, fc);
    else
      std::snprintf(label, sizeof label, "      Function Code %d ", fc);
    kit::WindowPrintAt(Row(k), 0, ui::Attr(ui::kPanelText), label);

    kit::FormField decode = ListField(Row(k), DecodeColumn, 2, intl::ScreenImage().FieldTexts[2 * k], 2 * k, DecodeHelp);
    decode.entry = DecodeEntryHook;
    decode.exit = DecodeExitHook;
    form.fields.push_back(decode);
    form.fields.push_back(ListField(Row(k), BeepColumn, 3, intl::ScreenImage().FieldTexts[2 * k + 1], 2 * k + 1, BeepHelp));

    if (ServiceRow(k)) {
      const int s = k - 4;
      const int lengthEntry = image::ServiceTextsEntry + 2 * s;
      form.fields.push_back(
          ListField(Row(k), MaxLengthColumn, 4, intl::ScreenImage().FieldTexts[lengthEntry], lengthEntry, MaxLengthHelp));
      kit::WindowPrintAt(Row(k), TitleColumn, ui::Attr(ui::kPanelText), "**> ");
      form.fields.push_back(
          TitleField(Row(k), ServiceTitleColumn, ServiceTitleLength, Title(k), titleTag++, ServiceTitleHelp));
      kit::WindowPrintAt(Row(k), ServiceTitleEndColumn, ui::Attr(ui::kPanelText), " <**");
      form.fields.push_back(
          ListField(Row(k), EnableColumn, 4, intl::ScreenImage().FieldTexts[lengthEntry + 1], lengthEntry + 1, EnableHelp));
    } else {
      kit::WindowPrintAt(Row(k), MaxLengthColumn, ui::Attr(ui::kPanelText), "    ");
      form.fields.push_back(
          TitleField(Row(k), TitleColumn, ReceiverTitleLength, Title(k), titleTag++, ReceiverTitleHelp));
      kit::WindowPrintAt(Row(k), EnableColumn, ui::Attr(ui::kPanelText), "    ");
    }
  }
  return form;
}

// A title the pager holds may be longer than its field shows (a receiver slot takes 31
// characters). Left as it was shown, it keeps its whole text; edited, it is what the field shows.
using TitleCopies = std::array<std::string, 16>;

TitleCopies CopyTitles() {
  TitleCopies copies;
  for (int k = 0; k < 16; ++k) copies[static_cast<std::size_t>(k)] = Title(k);
  return copies;
}

void KeepUnchangedLongTitles(const TitleCopies& loaded) {
  for (int k = 0; k < 16; ++k) {
    const std::string& whole = loaded[static_cast<std::size_t>(k)];
    const std::size_t shown = ServiceRow(k) ? ServiceTitleLength : ReceiverTitleLength;
    if (whole.size() <= shown) continue;
    if (kit::TrimRight(std::string_view(whole).substr(0, shown)) == Title(k))
      std::snprintf(Title(k), image::TitleTextSize, "%s", whole.c_str());
  }
}

}  // namespace

void DecodeEntryHook() {
  const int index = kit::CurrentFieldIndex();
  const kit::FormField* field = kit::CurrentField();
  if (field == nullptr) return;
  std::snprintf(PreviousDecodeText, sizeof PreviousDecodeText, "%s", kit::FieldText(index).c_str());
  RestartRow = (field->tag - ListTagBase) / 2;
  if (SkipCount > 0) {
    // Down goes to the decode field of the next row; the last one passed repeats the key with
    // which the user left the changed row's decode field.
    kit::TypeAheadQueue.Push(kit::kDown);
    --SkipCount;
    if (SkipCount == 0 && ui::EarlierToggleKey != kit::kDown && ui::EarlierToggleKey != kit::kUp)
      kit::TypeAheadQueue.Push(ui::EarlierToggleKey);
    return;
  }
  ToggleHook();
}

void DecodeExitHook() {
  const std::string now = kit::FieldText(kit::CurrentFieldIndex());
  const bool wasService = std::strcmp(PreviousDecodeText, ServiceText) == 0;
  const bool isService = now == ServiceText;
  if (wasService != isService) {
    kit::TypeAheadQueue.Push(kit::kCtrlEnter);
    RedisplayRequested = 1;
  }
  intl::ClearCharacterHint();
}

kit::Key RicFunctionEditor() {
  EditorWindow window;
  EditorMode = RicEditorMode;
  image::OpenRicFunctionTexts(intl::ScreenImage());
  // The checksum the closing gives when nothing is edited: a fresh image gains its messages' 0x03
  // and the year of this run on the way, a service length without a name the form's " 90": none
  // of them an edit of the user's.
  const std::uint32_t checksum = Checksum(ImageAfter(image::CloseRicFunctionTexts));
  image::LoadRicFunctionFields(intl::ScreenImage());
  const TitleCopies loaded = CopyTitles();
  RedisplayRequested = 0;

  kit::Key key = kit::kNoKey;
  do {
    kit::FormDef form = BuildForm();
    SkipCount = RedisplayRequested ? RestartRow : 0;
    RedisplayRequested = 0;
    key = RunEditorForm(form);
    // A function key ends the form even when a decode change asked for the new layout: the key
    // is served, and the screen opens again in that layout.
    if (RedisplayRequested && key != kit::kCtrlEnter) {
      RedisplayRequested = 0;
      kit::TypeAheadQueue.Clear();
    }
  } while (RedisplayRequested);

  // Whichever way the form ended (a function key, Esc, a rebuild still pending), the texts are
  // stored as the rebuilt form would have shown them.
  KeepUnchangedLongTitles(loaded);
  image::CloseRicFunctionTexts(intl::ScreenImage());

  kit::TypeAheadQueue.Clear();
  if (image::ImageChecksum(intl::ScreenImage()) != checksum) intl::ScreenImage().DataEditedFlag = 1;
  kit::EscSwitch = true;
  return key;
}

}  // namespace editors
