// The help definition: the help file beside the program, the help key and the four help
// attributes, and the routine run when the help window has opened.
#pragma once
#include <string>

#include "kit/keys.h"

namespace shell {

inline constexpr const char* kHelpFileName = "ZEL830.HLP";

struct HelpDefinition {
  std::string file;          // the program's directory and "ZEL830.HLP"
  std::string installed;     // when that is missing: ../share/zel830/ from the program's directory
  kit::Key key = kit::kF1;
  int attrs[4] = {};         // H1 border/title/page indicator, H2 text, H3 cross-reference, H4 selected
};
extern HelpDefinition TheHelpDefinition;

// The directory of the running program (from /proc/self/exe, else from argv0) and "ZEL830.HLP".
// The directory keeps its case: Linux names are case-sensitive.
std::string HelpFilePath(const char* argv0);

// The installed copy: ../share/zel830/ZEL830.HLP relative to the program's directory.
std::string InstalledHelpFilePath(const char* argv0);

// Sets the definition (attributes from the ui::kHelp... roles), makes F1 the help key and pushes
// HelpCategory 1 as the bottom of the help stack.
void DefineHelp(const char* argv0);

// Run when the help window has opened: shadow, moved to row 2 column 8, title "Help" and
// "ESC=Exit" in the bottom border, in H1.
void HelpWindowOpened();

}  // namespace shell
