#include "editors/editor_window.h"

#include <string_view>

#include "editors/editor_state.h"
#include "image/editor_texts.h"
#include "intl/intl_state.h"
#include "intl/national_key_reader.h"
#include "kit/key_reader.h"
#include "kit/screen.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"
#include "ui/key_line.h"

namespace editors {

namespace {

constexpr int WindowTop = 2, WindowLeft = 2, WindowBottom = 23, WindowRight = 77;
constexpr const char* ToggleHint = " Spacebar to Toggle ";

std::optional<kit::ScreenCopy> g_lastScreen;

int WindowWidth() {
  kit::WindowGeometry g;
  return kit::GetWindowGeometry(0, g) ? g.cols : 0;
}

// The global keys as they were before the form, put back on every way out of it.
class FormKeys {
 public:
  // The list is put back before it is altered, so saved_ keeps the state from before the form for
  // the destructor.
  FormKeys() : saved_(kit::TakeGlobalKeys()) {
    kit::PutGlobalKeys(saved_);
    kit::RemoveGlobalKey(kit::kF10);
    kit::SetKeySubstitution(kit::kEsc, kit::kCtrlEnter);
  }
  ~FormKeys() {
    kit::PutGlobalKeys(saved_);
    kit::SetCursorVisible(false);
  }
  FormKeys(const FormKeys&) = delete;
  FormKeys& operator=(const FormKeys&) = delete;

 private:
  kit::GlobalKeyList saved_;
};

}  // namespace

EditorWindow::EditorWindow() {
  handle_ = kit::OpenWindow(WindowTop, WindowLeft, WindowBottom, WindowRight, kit::kBoxNone,
                            ui::Attr(ui::kPanelBorder), ui::Attr(ui::kPanelText));
  if (handle_ == 0) ui::FatalWindowError();
  DrawSeparatorLine();
  ui::ShowKeyLine(KeyLineRow, ui::kEditorKeyLine);
}

EditorWindow::~EditorWindow() {
  // The copy has to come before the window closes, or the editor would no longer be on it.
  g_lastScreen = kit::SaveScreen();
  kit::CloseWindowIfOpen(handle_);
}

std::optional<kit::ScreenCopy> TakeLastEditorScreen() {
  std::optional<kit::ScreenCopy> last;
  last.swap(g_lastScreen);
  return last;
}

void DrawSeparatorLine() { kit::WindowHorizontalLine(SeparatorRow, 0, WindowWidth(), ui::Attr(ui::kBackdropBorder)); }

void ShowHint(const char* text) {
  const int length = static_cast<int>(std::string_view(text).size());
  // In a window 76 columns wide the 20 characters of ToggleHint start at column 28. A text wider
  // than the window gives a negative column, which is raised to 0.
  const int col = (WindowWidth() - length) / 2;
  kit::WindowPrintAt(SeparatorRow, col < 0 ? 0 : col, ui::Attr(ui::kEditorStatus), text);
}

image::ValueList ToggleList(int tag) {
  const int n = tag - ListTagBase;
  if (EditorMode == RicEditorMode) {
    if (n >= 0 && n < image::RicFunctionCount) {
      const image::ValueList list = image::RicFunctionTable[n].values;
      const bool decodeOfLaterRic = n % 2 == 0 && n >= 8;
      if (decodeOfLaterRic && list == image::DecodeList && image::ServicesAvailable(intl::ScreenImage()))
        return image::DecodeWithServiceList;
      return list;
    }
    const int m = n - image::ServiceTextsEntry;
    if (m >= 0 && m < image::ServiceFieldCount) return image::ServiceTable[m].values;
    return nullptr;
  }
  if (n >= 0 && n < image::OptionCount) return image::OptionTable[n].values;
  return nullptr;
}

void ToggleHook() {
  const kit::FormField* field = kit::CurrentField();
  if (field == nullptr) return;
  const image::ValueList list = ToggleList(field->tag);
  if (list == nullptr) return;
  ShowHint(ToggleHint);
  ui::ToggleChoice(list);
}

kit::Key RunEditorForm(kit::FormDef& form) {
  form.keyReader = intl::NationalKeyReader;
  // Declared before the form runs so that its destructor restores the keys on return, after the
  // ending key has been read.
  FormKeys keys;
  kit::FormEnding ending;
  if (kit::RunForm(form, &ending) != 1) ui::FatalWindowError();
  return ending.key;
}

}  // namespace editors
