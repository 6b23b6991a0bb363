// The two long options every Linux tool answers, --help and --version: on standard output, exit
// status 0, before anything else happens (no title, no settings read, no terminal taken). Every
// other word keeps the program's own rules (an unknown switch gives the usage text, status 2).
#pragma once
#include <string>

namespace shell {

// The full help: synopsis, every switch, the environment and where to read more.
extern const char* const kFullHelpText;

// When argv holds --help or --version, the text to print; otherwise empty. The first of the two
// wins, as with GNU tools.
std::string LongOptionText(int argc, char** argv);

}  // namespace shell
