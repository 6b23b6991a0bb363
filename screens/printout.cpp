#include "screens/printout.h"

#include <cstring>
#include <string>

#include "files/hex_dump.h"
#include "files/printout_sheet.h"
#include "image/data_file_record.h"
#include "intl/national_key_reader.h"
#include "kit/form.h"
#include "kit/key_reader.h"
#include "kit/open_window_guard.h"
#include "kit/screen_state_guard.h"
#include "kit/window.h"
#include "screens/file_commands.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"
#include "ui/key_line.h"

namespace screens {
namespace {

constexpr int kSeparatorRow = 19;
constexpr int kKeyLineRow = 20;
constexpr int kLabelCol = 1;
constexpr int kFieldCol = 30;

// Row, label ("" for none) and the comments field each form field edits in place.
struct CommentField {
  int row;
  const char* label;
  char* text;
  std::size_t size;  // of the record's field, the terminator included
  int length;        // of the form field
};

template <std::size_t N>
CommentField Field(int row, const char* label, char (&text)[N], int length) {
  static_assert(N > 10, "every comments field holds at least 10 characters and its terminator");
  return {row, label, text, N, length};
}

// Esc accepts the form as Ctrl+Enter does: nothing in this form throws the entries away.
kit::Key CommentsKey(bool& endForm) {
  const kit::Key key = intl::NationalKeyReader(endForm);
  return key == kit::kEsc ? kit::kCtrlEnter : key;
}

// The window's text centred on a row (the window has no border to carry a title).
void CentreText(int row, const char* text, int attr) {
  kit::WindowGeometry g;
  kit::GetWindowGeometry(0, g);
  const int width = static_cast<int>(std::strlen(text));
  kit::WindowPrintAt(row, width < g.cols ? (g.cols - width) / 2 : 0, attr, text);
}

}  // namespace

void PrintSheet(files::FileSession& s) {
  kit::ScreenStateGuard state;
  kit::SetGlobalKeysEnabled(false);
  kit::EscSwitch = false;
  kit::SetCursorVisible(false);

  const kit::WindowHandle window = kit::OpenWindow(kCommentsTop, kCommentsLeft, kCommentsBottom, kCommentsRight,
                                                   kit::kBoxNone, ui::Attr(ui::kPanelBorder), ui::Attr(ui::kPanelText));
  if (window == 0) ui::FatalWindowError();
  kit::OpenWindowGuard open(window);
  kit::WindowHorizontalLine(kSeparatorRow, 0, 76, ui::Attr(ui::kBackdropBorder));
  CentreText(0, kCommentsTitle, ui::Attr(ui::kPanelBorder));
  ui::ShowKeyLine(kKeyLineRow, kPrintKeyLine);

  image::PrintComments& c = s.Record.printComments;
  const CommentField fields[] = {
      Field(4, "Operator Name:", c.operatorName, 20),
      Field(7, "Date:", c.date, 10),
      Field(10, "File Reference:", c.fileReference, 10),
      Field(13, "Comments:", c.comments[0], 40),
      Field(14, "", c.comments[1], 40),
      Field(15, "", c.comments[2], 40),
      Field(16, "", c.comments[3], 40),
      Field(17, "", c.comments[4], 40),
  };
  kit::FormDef form;
  for (const CommentField& f : fields) {
    // A field of a loaded file without its terminator keeps what fits and gets one.
    f.text[f.size - 1] = '\0';
    if (*f.label) kit::WindowPrintAt(f.row, kLabelCol, ui::Attr(ui::kPanelText), f.label);
    kit::FormField field;
    field.row = f.row;
    field.col = kFieldCol;
    field.picture = std::string(static_cast<std::size_t>(f.length), kit::kPictureNational);
    field.buffer = kit::FieldBuffer(f.text, f.size);
    field.helpCategory = kCommentsHelp;
    field.trimTrailingBlanks = true;
    form.fields.push_back(std::move(field));
  }
  form.fieldAttr = ui::Attr(ui::kFormField);
  form.activeAttr = ui::Attr(ui::kFieldEdited);
  form.keyReader = CommentsKey;

  kit::FormEnding ending;
  if (kit::RunForm(form, &ending) < 0) ui::FatalWindowError();
  // Printed while the form's window still stands, as the sheet is printed from it.
  if (ending.key == kit::kF5) PrintThroughPrinter(s, files::ComposeSheet);
}

void PrintHexDump(files::FileSession& s) { PrintThroughPrinter(s, files::ComposeHexDump); }

void PrintThroughPrinter(files::FileSession& s, files::ComposeRoutine compose) {
  files::PrinterStream stream(s);
  if (const files::FileResult opened = stream.Open(); !opened) {
    ShowFileMessage(stream.OpenFailureText(opened));
    return;
  }
  ui::ShowNotice("Printing");
  compose(s, stream);
  const std::string told = stream.Close();
  ui::CloseNotice();
  ShowFileMessage(told);
}

}  // namespace screens
