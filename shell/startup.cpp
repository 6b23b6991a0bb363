#include "shell/startup.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>

#include "image/pager_image.h"
#include "intl/display_fonts.h"
#include "kit/key_reader.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "link/link_trace.h"
#include "link/serial_driver.h"
#include "shell/command_line.h"
#include "shell/help_definition.h"
#include "shell/long_options.h"
#include "shell/program_exit.h"
#include "shell/program_run.h"
#include "shell/program_state.h"
#include "shell/settings.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"
#include "ui/program_end.h"

namespace shell {

namespace {

constexpr const char* kProduct = "Quorvanta K930S ZEL830 Programmer";
constexpr const char* kVersion = "01.13";
constexpr const char* kDate = "20-03-97";

// The ownership statement shown at start-up unless -n was given.
constexpr const char* kStartupNotice =
    "ZEL830 Programmer for Linux\n"
    "Copyright (c) Quorvanta\n"
    "All rights reserved";

// How long the start-up notice stays without a key: 90 ticks, about five seconds.
constexpr int kNoticeWaitTicks = 90;

// The backdrop: the whole screen, its separator above the key lines.
constexpr int kBackdropSeparatorRow = 20;

void WriteOut(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

void AllocateBuffers() {
  switch (image::AllocateImageBuffers(ProgramSession(), StartupAllocationFault())) {
    case image::BufferAllocation::Ok:
      return;
    case image::BufferAllocation::NoReadBuffer:
      WriteOut("No memory for read buffer\n");
      break;
    case image::BufferAllocation::NoDataArrays:
      WriteOut("No memory for data arrays\n");
      break;
  }
  ui::EndProgram(ui::kExitFatal);
}

void OpenBackdrop() {
  if (kit::OpenWindow(0, 0, kit::kScreenRows - 1, kit::kScreenCols - 1, kit::kBoxSingle,
                      ui::Attr(ui::kBackdropBorder), ui::Attr(ui::kBackdropText)) == 0)
    ui::FatalWindowError();
  kit::WindowTitle(TitleLine(), kit::TitlePos::kCentre, ui::Attr(ui::kBackdropTitle));
  kit::WindowLine(kBackdropSeparatorRow, ui::Attr(ui::kBackdropBorder));
}

// NO_COLOR set and not empty, as https://no-color.org/ has it.
bool NoColourAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

// A line of the start-up notice: what does not fit the screen loses its start.
std::string NoticeLine(const std::string& text) {
  constexpr std::size_t kWidth = kit::kScreenCols - 4;
  return text.size() <= kWidth ? text : "..." + text.substr(text.size() - (kWidth - 3));
}

}  // namespace

void QueueStartupKeys(const std::string& keys) {
  for (char c : keys) {
    if (!kit::TypeAheadQueue.Push(kit::KeyForChar(static_cast<std::uint8_t>(c)))) break;
  }
}

const std::string& TitleLine() {
  static const std::string title = [] {
    char line[96];
    std::snprintf(line, sizeof line, " %s V%s %s ", kProduct, kVersion, kDate);
    return std::string(line);
  }();
  return title;
}

void StartUp(int argc, char** argv) {
  ProgramRun& run = TheRun();
  if (const std::string text = LongOptionText(argc, argv); !text.empty()) {
    WriteOut(text.c_str());
    ui::EndProgram(ui::kExitNormal);
  }
  WriteOut((TitleLine() + "\n").c_str());
  AllocateBuffers();

  // An unknown switch is reported before the screen is taken over, so the text stays readable.
  {
    SettingsRecord scratch = Settings;
    if (const CommandLineResult check = ApplyCommandLine(argc, argv, scratch); !check.valid) {
      // What was wrong on standard error; the usage text stays on standard output for scripts.
      std::fprintf(stderr, "zel830: unknown switch %s\n", check.badSwitch.c_str());
      WriteOut((std::string(kUsageText) + "\n").c_str());
      ui::EndProgram(ui::kExitUsage);
    }
  }

  StartKit();
  run.savedCursor = kit::GetCursorPos();
  ReadSettings();
  const std::string traceProblem = zlink::StartLinkTrace(ProgramSession(), std::getenv(zlink::kTraceVariable));  // before the port, so its open is traced
  run.portOpened = true;
  zlink::SerialOpen(ProgramSession(), Settings.ComPortIndex, zlink::kLinkBaud, zlink::kLcr8N2Break);  // result not needed here

  CommandLineResult words = ApplyCommandLine(argc, argv, Settings);
  if (!words.fileName.empty()) ProgramSession().CurrentFileName = words.fileName;

  // A terminal without colours stands where the monochrome text mode stood; NO_COLOR asks for it
  // for this run only (nothing is saved), unless -c asks for colour.
  if (Settings.MonoDisplay == 1 || kit::DisplayIsMonochrome() || (NoColourAsked() && !words.colourAsked))
    ui::UseMonochromeSet();
  // Snow-free and BIOS output have no meaning on a terminal; the settings are only kept.

  IntlCharsOn = Settings.IntlCharsMode;
  if (Settings.IntlCharsMode == kIntlCharsTest) IntlCharsOn = kit::DisplayCanShowNational() ? 1 : 0;
  // Saving the screen font: the terminal's own font is never changed, so there is nothing to save
  // and nothing that can fail. The national glyphs come from the character set's Unicode table.
  intl::StartDisplayFonts(IntlCharsOn);

  run.exitRoutinesRegistered = true;  // ExitHandler, then SerialClose, then the font restore
  DefineHelp(argc > 0 ? argv[0] : nullptr);
  run.linkIdleInstalled = true;
  OpenBackdrop();
  kit::SetKeySubstitution(kit::kCtrlY, kit::kCtrlU);
  QueueStartupKeys(words.startupKeys);
  kit::SetCursorVisible(false);

  if (words.notice) {
    ui::ShowNotice("%s%s%s", kStartupNotice, traceProblem.empty() ? "" : "\n\n", NoticeLine(traceProblem).c_str());
    kit::WaitKey(kit::TicksToMs(kNoticeWaitTicks), true);
    ui::CloseNotice();
  } else if (!traceProblem.empty()) {
    ui::SetExitMessage("zel830: " + traceProblem + "\n", ui::ExitStream::kError);
  }

  image::InitialiseImage(ProgramSession());
  image::FinaliseImage(ProgramSession());
}

}  // namespace shell
