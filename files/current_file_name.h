// The current data file's name, as the user typed or picked it.
#pragma once
#include <string>

namespace files {

// Empty when none. Set from the command line (the last word that is not a switch) and by the file
// commands; the file-name window starts from it and the editor screen shows it.
extern std::string CurrentFileName;

}  // namespace files
