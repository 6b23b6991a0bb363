// A small program on the real ncurses terminal for the tmux test: one national text field with
// the hooks the editors give it, for the language in the first word; the second word y or n says
// whether national characters are on. F10 ends the form and shows the field's bytes in hex; q
// then ends the program, which prints "PROBE DONE" once the terminal is given back.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/pager_image.h"
#include "intl/character_hint.h"
#include "intl/display_fonts.h"
#include "intl/hebrew_justify.h"
#include "intl/intl_state.h"
#include "intl/national_key_reader.h"
#include "intl/pager_text_validation.h"
#include "kit/form.h"
#include "kit/key_reader.h"
#include "kit/ncurses_terminal.h"
#include "kit/window.h"
#include "ui/colour_table.h"

int main(int argc, char** argv) {
  const int language = argc > 1 ? std::atoi(argv[1]) : 0;
  const bool national = argc > 2 && argv[2][0] == 'y';
  {
    auto terminal = kit::OpenNcursesTerminal();
    if (!terminal) return 1;
    kit::Init(*terminal);
    image::ImageSession session;
    intl::SetScreenImage(&session);
    intl::StartDisplayFonts(national ? 1 : 0);
    session.PagerImage[image::LanguageCode] = static_cast<std::uint8_t>(language);
    image::SelectCharacterSet(session, language);
    intl::FollowCharacterSet(session.CharacterSetState);

    kit::OpenWindow(0, 0, 24, 79, kit::kBoxSingle, ui::Attr(ui::kPanelBorder), ui::Attr(ui::kPanelText));
    kit::WindowLine(19, ui::Attr(ui::kBackdropBorder));
    kit::WindowPrintAt(0, 1, ui::Attr(ui::kPanelText), "READY");
    kit::WindowPrintAt(2, 2, ui::Attr(ui::kPanelText), "Title:");
    kit::SetGlobalKey(kit::kEsc, {}, true, kit::kCtrlEnter);
    std::string text;
    kit::FormDef form;
    kit::FormField field;
    field.row = 2;
    field.col = 10;
    field.picture = std::string(16, kit::kPictureNational);
    field.buffer = kit::FieldBuffer(text);
    field.entry = intl::ShowCharacterHint;
    field.exit = intl::JustifyHebrewText;
    field.validate = intl::ValidatePagerText;
    field.trimTrailingBlanks = false;
    form.fields = {field};
    form.fieldAttr = ui::Attr(ui::kFormField);
    form.activeAttr = ui::Attr(ui::kFieldEdited);
    form.keyReader = intl::NationalKeyReader;
    form.enter = kit::FormEnter::kNextWrap;
    kit::RunForm(form);

    std::string hex = "FIELD";
    for (char c : text) {
      char b[4];
      std::snprintf(b, sizeof b, " %02X", static_cast<unsigned char>(c));
      hex += b;
    }
    kit::WindowPrintAt(5, 2, ui::Attr(ui::kPanelText), hex);
    while (kit::GetKey() != kit::KeyForChar('q')) {
    }
    kit::CloseAllWindows();
    intl::RestoreDisplayFont();
    kit::Shutdown();
  }
  std::puts("PROBE DONE");
  return 0;
}
