/*
 * Works out where the help file may lie, then hands the paths, key, colours and window routine to
 * the kit. DefineHelp fills TheHelpDefinition first, and HelpWindowOpened later reads its border
 * attribute from there.
 */
#include "shell/help_definition.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "kit/help.h"
#include "kit/window.h"
#include "shell/settings.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace shell {

HelpDefinition TheHelpDefinition;

namespace {

constexpr int kStartupHelpCategory = 1;

std::string DirectoryOf(const std::string& path) {
  // The slash is kept, so names can be appended directly: "/usr/bin/zel" gives "/usr/bin/".
  // Without a slash the result is empty and the help path is relative to the current directory.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ProgramDirectory(const char* argv0) {
  char exe[PATH_MAX];
  // readlink writes no terminator, so the string is built from the returned length; on failure
  // argv0 is used, and a null argv0 gives an empty path.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string program = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string(argv0 ? argv0 : "");
  return DirectoryOf(program);
}

}  // namespace

std::string HelpFilePath(const char* argv0) { return ProgramDirectory(argv0) + kHelpFileName; }

std::string InstalledHelpFilePath(const char* argv0) {
  return ProgramDirectory(argv0) + "../share/zel830/" + kHelpFileName;
}

void DefineHelp(const char* argv0) {
  TheHelpDefinition.file = HelpFilePath(argv0);
  TheHelpDefinition.installed = InstalledHelpFilePath(argv0);
  kit::SetHelpFiles({TheHelpDefinition.file, TheHelpDefinition.installed});
  TheHelpDefinition.key = kit::kF1;
  static constexpr ui::ColourRole kHelpRoles[4] = {ui::kHelpBorder, ui::kHelpText, ui::kHelpReference,
                                                   ui::kHelpSelectedReference};  // H1-H4
  // The colours are resolved at this moment, so a later change of the colour table does not reach
  // the stored attributes by itself.
  for (int i = 0; i < 4; ++i) TheHelpDefinition.attrs[i] = ui::Attr(kHelpRoles[i]);
  kit::SetHelpKey(TheHelpDefinition.key);
  kit::SetHelpAttributes(TheHelpDefinition.attrs[0], TheHelpDefinition.attrs[1], TheHelpDefinition.attrs[2],
                         TheHelpDefinition.attrs[3]);
  kit::SetHelpOpenRoutine(HelpWindowOpened);
  kit::PushHelpCategory(kStartupHelpCategory);
}

void HelpWindowOpened() {
  const int h1 = TheHelpDefinition.attrs[0];
  ui::AddShadow();
  kit::MoveWindow(2, 8);
  kit::WindowTitle("Help", kit::TitlePos::kCentre, h1);
  kit::WindowBorderText(kit::BorderSide::kBottom, 2, "ESC=Exit", h1);
}

}  // namespace shell
