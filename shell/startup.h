// Start-up state other modules read: the configuration file named on the command line (the file
// operations keep the current file's name here too) and the title line.
#pragma once
#include <string>

namespace shell {

// The current configuration file's name; empty when none. Set from the command line (the last word
// that is not a switch) and by the file operations.
extern std::string CurrentFileName;

// The -k start-up keys, as if typed: each character becomes its key in the TypeAheadQueue; what
// does not fit into the queue is dropped.
void QueueStartupKeys(const std::string& keys);

// " Quorvanta K930S ZEL830 Programmer V01.13 20-03-97 ": on standard output first, then in the
// backdrop's top border.
const std::string& TitleLine();

}  // namespace shell
