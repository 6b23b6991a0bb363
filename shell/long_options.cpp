/*
 * Turns the command line into the text to print for a long option, leaving the printing itself to
 * the caller. LongOptionText walks the arguments in order and returns at the first match: the help
 * is one fixed constant, while the version text is put together from ZEL830_VERSION and the
 * shell's title line. An empty string means that neither word was given.
 */
#include "shell/long_options.h"

#include <cstring>

#include "shell/startup.h"

namespace shell {

// Adjacent literals join into one string, so each line must bring its own \n. The extern
// declaration in the header gives this const external linkage.
const char* const kFullHelpText =
    "Usage: zel830 [file] [-m] [-c] [-s] [-b] [-r] [-kKEYS] [-i | -iy | -in] [-n]\n"
    "       zel830 --help | --version\n"
    "Reads, edits and programs ZEL830 pagers through the serial programming adaptor,\n"
    "full screen in a terminal of 80x25 or larger.\n"
    "\n"
    "  file   configuration file loaded at start (.830 is added; the case of the name\n"
    "         does not matter); without it DEFAULT.830 in the current directory\n"
    "  -m     monochrome display (saved)\n"
    "  -c     colour display (saved)\n"
    "  -s     CGA snow elimination (saved; no effect on a terminal)\n"
    "  -b     BIOS writes to video (saved; no effect on a terminal)\n"
    "  -r     reset the default configuration (saved)\n"
    "  -kKEYS type KEYS at start-up\n"
    "  -i     international characters if the terminal can show them (saved)\n"
    "  -iy    always use international characters (saved)\n"
    "  -in    never use international characters (saved)\n"
    "  -n     no start-up notice\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "A switch starts with - or /, its letter in either case; option switches are kept\n"
    "in ZEL830.CFG in the current directory.\n"
    "\n"
    "Environment:\n"
    "  ZEL830_COM1 ... ZEL830_COM4  device of each COM port (default /dev/ttyS0 ... 3)\n"
    "  ZEL830_PRN    the printer: a file to append to, or |command (default |lp)\n"
    "  ZEL830_TRACE  append a trace of the programming link to this file\n"
    "  ZEL830_JOURNAL  the programming journal, one JSON line per pager programmed;\n"
    "                off: none (default $XDG_STATE_HOME/zel830/journal.jsonl, else\n"
    "                ~/.local/state/zel830/journal.jsonl; HOME names the home)\n"
    "  COMSPEC, SHELL  the shell F10 opens\n"
    "  ESCDELAY      milliseconds Esc waits for the rest of a key (default 25)\n"
    "  NO_COLOR      when set and not empty, the monochrome display for this run\n"
    "  TERM, LANG, LC_ALL, LC_CTYPE  the terminal and its character set\n"
    "  ZEL830_TEST_KILL_AT, ZEL830_TEST_CALL_LOG, ZEL830_TEST_NO_HARD_LINKS\n"
    "                the crash tests of saving only; leave them unset\n"
    "\n"
    "Exit status: 0 Quit, 1 no usable terminal, a window error or no memory at\n"
    "start-up, 2 an unknown switch, 3 out of memory, 255 Esc on the welcome screen.\n"
    "\n"
    "More in zel830(1); the simulated adaptor for trying it: zel830-sim(1).\n";

std::string LongOptionText(int argc, char** argv) {
  // Starts at 1 because argv[0] holds the program's name, not an argument.
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    // strcmp wants the whole word in lower case: "--HELP" or "--help=x" does not match and the
    // scan goes on.
    if (std::strcmp(argv[i], "--help") == 0) return kFullHelpText;
    if (std::strcmp(argv[i], "--version") == 0) {
      std::string title = TitleLine();  // " product Vnn.nn date "
      // ZEL830_VERSION must be a string literal, since it is joined to its neighbours at compile
      // time. substr drops the title's first and last character: " ab " has size 4, so substr(1,
      // 2) gives "ab". The title must not be empty, or substr throws.
      return "zel830 (ZEL830 Programmer for Linux) " ZEL830_VERSION "\n" + title.substr(1, title.size() - 2) + "\n";
    }
  }
  return {};
}

}  // namespace shell
