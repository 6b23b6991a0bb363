#include "screens/file_name_window.h"

#include <string>

#include "files/data_file.h"
#include "kit/file_picker.h"
#include "kit/form.h"
#include "kit/key_reader.h"
#include "kit/open_window_guard.h"
#include "kit/screen.h"
#include "kit/screen_state_guard.h"
#include "kit/window.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace screens {


namespace {

// The window reaches to column 77 so that the whole 64-character field lies inside it.
constexpr int kTop = 10, kLeft = 10, kBottom = 15, kRight = 77;
constexpr int kPickerTop = 5, kPickerLeft = 10, kPickerBottom = 20, kPickerRight = 70;
constexpr int kFieldRow = 2, kFieldCol = 2;
constexpr int kFileNameHelp = 53;
constexpr const char* kPrompt = "Enter name of file or press F9 for directory";
constexpr const char* kNotTypable = "File name has characters\nthat cannot be typed";

bool pickerOpen = false;

// The keys of the name field. The window's own hotkeys are served here while the program's global
// keys are put aside: F9 opens the picker and is used up, F10 runs the global F10's action (the DOS
// shell) and goes on to the form. Keys the program queued (a picked name) are delivered as they are.
kit::Key NameFieldKey(bool& /*endForm*/) {
  for (;;) {
    const bool queued = !kit::TypeAheadQueue.Empty();
    const kit::Key key = kit::GetKey();
    if (queued) return key;
    if (key == kit::kF9) {
      PickFileName();
      continue;
    }
    if (key == kit::kF10) kit::RunGlobalKeyAction(kit::kF10);
    return key;
  }
}

bool Typable(const std::string& name) {
  for (const char c : name)
    if (!kit::PictureAccepts(kit::kPicturePrintable, static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

int AskFileName(files::FileSession& s, const char* title) {
  {
    kit::ScreenStateGuard state;
    kit::SetGlobalKeysEnabled(false);
    kit::SetCursorVisible(false);

    const kit::WindowHandle window = kit::OpenWindow(kTop, kLeft, kBottom, kRight, kit::kBoxDouble,
                                                     ui::Attr(ui::kFileBorder), ui::Attr(ui::kFileText));
    if (window == 0) ui::FatalWindowError();
    kit::OpenWindowGuard open(window);
    kit::WindowTitle(title, kit::TitlePos::kCentre, ui::Attr(ui::kFileTitle));
    ui::AddShadow();
    kit::WindowPrintAt(1, 1, ui::Attr(ui::kFileText), kPrompt);

    // A name longer than the field cannot be shown whole; rather than cut it into another name
    // the field starts empty.
    if (s.CurrentFileName.size() > static_cast<std::size_t>(kFileNameFieldLength))
      s.CurrentFileName.clear();

    kit::FormDef form;
    kit::FormField field;
    field.row = kFieldRow;
    field.col = kFieldCol;
    field.picture = std::string(kFileNameFieldLength, kit::kPicturePrintable);
    field.buffer = kit::FieldBuffer(s.CurrentFileName);
    field.helpCategory = kFileNameHelp;
    field.trimTrailingBlanks = true;
    form.fields.push_back(std::move(field));
    form.fieldAttr = ui::Attr(ui::kFileText);
    form.activeAttr = ui::Attr(ui::kFileFieldEdited);
    form.keyReader = NameFieldKey;

    kit::EscSwitch = true;
    const int result = kit::RunForm(form);
    if (result < 0) ui::FatalWindowError();
    if (result == 0) s.CurrentFileName.clear();
  }
  return s.CurrentFileName.empty() ? 0 : 1;
}

void PickFileName() {
  if (pickerOpen || kit::FilePickerOpen()) return;
  pickerOpen = true;
  struct PickerClosed {
    ~PickerClosed() { pickerOpen = false; }
  } closed;
  const kit::ScreenStateGuard state;
  // The name window put the program's keys aside; in the picker F10 runs the DOS shell again.
  kit::SetGlobalKeysEnabled(true);
  kit::EscSwitch = true;

  kit::FilePickerDef def;
  def.top = kPickerTop;
  def.left = kPickerLeft;
  def.bottom = kPickerBottom;
  def.right = kPickerRight;
  def.boxType = kit::kBoxSingle;
  def.borderAttr = ui::Attr(ui::kFileBorder);
  def.textAttr = ui::Attr(ui::kFileText);
  def.barAttr = ui::Attr(ui::kFileFieldEdited);
  def.pattern = "*.830";
  std::string path;
  const int picked = kit::RunFilePicker(def, path);
  state.PutBackKeys();
  if (picked < 0) ui::FatalWindowError();
  if (picked == 0) return;

  // The name goes to the field as typed keys; it must fit the field and the queue whole (Home and
  // its characters), and consist of characters the field accepts, or it would become another name.
  // The full path, or where that does not fit, the path from the current directory.
  const int room = kit::KeyQueue::kCapacity - kit::TypeAheadQueue.Count() - 1;
  const auto fits = [room](const std::string& candidate) {
    return static_cast<int>(candidate.size()) <= kFileNameFieldLength &&
           static_cast<int>(candidate.size()) <= room && candidate.size() <= files::kMaxPathLength;
  };
  std::string name = path;
  if (!fits(name)) name = kit::ShortenPath(path);
  if (!fits(name)) {
    ui::ShowMessage("%s", kFileNameTooLong);
    return;
  }
  if (!Typable(name)) {
    ui::ShowMessage("%s", kNotTypable);
    return;
  }
  // What an earlier, longer entry left beyond the picked name would make it another name.
  if (const int index = kit::CurrentFieldIndex(); index >= 0) kit::SetFieldText(index, "");
  kit::TypeAheadQueue.Push(kit::kHome);
  for (const char c : name) kit::TypeAheadQueue.Push(kit::KeyForChar(static_cast<std::uint8_t>(c)));
}

void ResetFileNameWindowState() { pickerOpen = false; }

}  // namespace screens
