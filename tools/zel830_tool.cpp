// zel830-tool: the command-line companion of the ZEL830 Programmer. It looks at, compares, checks
// and converts .830 configuration files and reads the programming journal, through the same image
// and file code as the full-screen program; it needs no terminal. Exit status: 0 success, 1 a
// finding (a problem with a file, files that differ), 2 a usage error (and, for diff, a file that
// cannot be compared, as diff(1) has it).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "files/hex_dump.h"
#include "files/printout_sheet.h"
#include "image/pager_image.h"
#include "kit/code_page.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "tools/companion/config_check.h"
#include "tools/companion/config_diff.h"
#include "tools/companion/config_file.h"
#include "tools/companion/config_json.h"
#include "tools/companion/config_texts.h"

namespace {

constexpr int kOk = 0, kFinding = 1, kUsage = 2;
constexpr const char* kProgram = "zel830-tool";
constexpr long kJsonLimit = 16L * 1024 * 1024;  // far above any export (about 60 KB)

struct Arguments {
  std::vector<std::string> words;  // operands
  std::string serial;              // journal --serial
  std::string file;                // journal --file
  bool json = false;               // journal --json
};

struct Command {
  const char* name;
  const char* synopsis;
  const char* summary;
  const char* help;  // what it does, the options, the exit status
  int minWords, maxWords;  // operands; maxWords -1: any number
  int (*run)(const Arguments&);
};

void Error(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str()); }

// Screen and printer bytes as UTF-8 through the configuration's code page; line feeds, the form
// feed and the other control bytes stay as they are.
std::string OutputText(const std::string& bytes) {
  const auto page = static_cast<kit::CodePage>(image::CharacterSetState);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  // Runs of shown bytes are converted whole: a call for each byte was most of what `hex` cost.
  std::size_t run = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    const auto b = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    if (i < bytes.size() && b >= 0x20 && b != 0x7F) continue;
    if (i > run) out += kit::BytesToUtf8(std::string_view(bytes).substr(run, i - run), page);
    if (i < bytes.size()) out += bytes[i];
    run = i + 1;
  }
  return out;
}

// Reads a .830 file the way the program loads it; the reason on standard error when it cannot.
bool LoadFile(const std::string& path, companion::ConfigFile* file) {
  std::string error;
  if (!companion::ReadConfigFile(path, file, &error)) {
    Error(path + ": " + error);
    return false;
  }
  if (!file->loadable) {
    std::string why;
    for (const companion::Finding& f : file->findings) {
      if (f.field == "layout" || f.field == "signature") continue;
      why += (why.empty() ? "" : "; ") + f.field + ": " + f.message;
    }
    Error(path + ": not a valid file (" + why + ")");
    return false;
  }
  companion::UseRecord(file->record);
  return true;
}

int RunShow(const Arguments& a) {
  companion::ConfigFile file;
  if (!LoadFile(a.words[0], &file)) return kFinding;
  std::fputs(OutputText(files::SheetText()).c_str(), stdout);
  return kOk;
}

int RunHex(const Arguments& a) {
  companion::ConfigFile file;
  if (!LoadFile(a.words[0], &file)) return kFinding;
  std::fputs(OutputText(files::HexDumpText()).c_str(), stdout);
  return kOk;
}

int RunCheck(const Arguments& a) {
  int status = kOk;
  for (const std::string& path : a.words) {
    companion::ConfigFile file;
    std::string error;
    if (!companion::ReadConfigFile(path, &file, &error)) {
      std::printf("%s: file: %s\n", path.c_str(), error.c_str());
      status = kFinding;
      continue;
    }
    std::vector<companion::Finding> findings = file.findings;
    if (file.loadable) {
      companion::UseRecord(file.record);
      const std::vector<companion::Finding> content = companion::CheckConfig();
      findings.insert(findings.end(), content.begin(), content.end());
    }
    for (const companion::Finding& f : findings)
      std::printf("%s: %s: %s\n", path.c_str(), f.field.c_str(), f.message.c_str());
    if (!findings.empty()) status = kFinding;
  }
  return status;
}

int RunDiff(const Arguments& a) {
  companion::ConfigFile first, second;
  if (!LoadFile(a.words[0], &first) || !LoadFile(a.words[1], &second)) return kUsage;
  const std::vector<std::string> lines = companion::DiffConfigs(first.record, second.record);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return lines.empty() ? kOk : kFinding;
}

int RunExport(const Arguments& a) {
  companion::ConfigFile file;
  if (!LoadFile(a.words[0], &file)) return kFinding;
  std::fputs(companion::ExportConfig().c_str(), stdout);
  return kOk;
}

// The whole of a JSON file ("-": standard input), within the size a configuration can have.
bool ReadDocument(const std::string& path, std::string* text) {
  std::istream* in = &std::cin;
  std::ifstream file;
  if (path != "-") {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
      Error(path + ": " + companion::ReasonLine(files::Failure(errno)));
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      Error(path + ": " + companion::ReasonLine(files::Failure(EISDIR)));
      return false;
    }
    if (S_ISREG(st.st_mode) && st.st_size > kJsonLimit) {
      Error(path + ": " + std::to_string(st.st_size) + " bytes, too large for a configuration");
      return false;
    }
    file.open(path, std::ios::binary);
    if (!file) {
      Error(path + ": " + companion::ReasonLine(files::Failure(errno != 0 ? errno : EIO)));
      return false;
    }
    in = &file;
  }
  text->clear();
  char buffer[65536];
  while (in->read(buffer, sizeof buffer) || in->gcount() > 0) {
    text->append(buffer, static_cast<std::size_t>(in->gcount()));
    if (static_cast<long>(text->size()) > kJsonLimit) {
      Error(path + ": too large for a configuration");
      return false;
    }
  }
  if (in->bad()) {
    Error(path + ": read error");
    return false;
  }
  return true;
}

int RunImport(const Arguments& a) {
  std::string document;
  if (!ReadDocument(a.words[0], &document)) return kFinding;
  image::DataFileRecord record{};
  std::vector<std::string> problems;
  if (!companion::ImportConfig(document, &record, &problems)) {
    for (const std::string& p : problems) Error(a.words[0] + ": " + p);
    return kFinding;
  }
  std::string error;
  if (!companion::WriteConfigFile(a.words[1], record, &error)) {
    Error(error);
    return kFinding;
  }
  return kOk;
}

int RunJournal(const Arguments& a) {
  zlink::JournalLocation where = zlink::FindJournal();
  if (!a.file.empty()) {
    where.off = false;
    where.path = a.file;
  }
  if (where.off) {
    Error(std::string("the journal is off (") + zlink::kJournalVariable + "=off); name one with --file");
    return kFinding;
  }
  if (where.path.empty()) {
    Error("no home directory, so no journal; name one with --file");
    return kFinding;
  }
  int status = kOk;
  std::string error;
  const bool read = zlink::ReadJournal(
      where.path,
      [&](const zlink::JournalRecord& r) {
        if (!a.serial.empty() && r.serial != a.serial) return;
        std::fputs((a.json ? zlink::JournalLine(r) + "\n" : zlink::ReadableRecord(r)).c_str(), stdout);
      },
      [&](long line, const std::string& reason) {
        Error(where.path + ":" + std::to_string(line) + ": skipped, " + reason);
        status = kFinding;
      },
      &error);
  if (!read) {
    Error(error);
    return kFinding;
  }
  return status;
}

int RunHelp(const Arguments& a);

const Command kCommands[] = {
    {"show", "show FILE.830", "the configuration sheet, as the printout has it",
     "Prints the configuration sheet of FILE.830 on standard output in UTF-8: the same text the\n"
     "printout sends to the printer, ending in its form feed. Suits git's textconv:\n"
     "  echo '*.830 diff=zel830' >> .gitattributes\n"
     "  git config diff.zel830.textconv 'zel830-tool show'\n"
     "Exit status: 0, or 1 when the file is no valid .830 file.\n",
     1, 1, RunShow},
    {"hex", "hex FILE.830", "the hex dump, as the printout has it",
     "Prints the hex dump of FILE.830's image as the printout has it: 2048 bytes, or 8192 when the\n"
     "memory byte (offset 65) has bit 6 set.\nExit status: 0, or 1 when the file is no valid .830 file.\n",
     1, 1, RunHex},
    {"check", "check FILE.830...", "validity and the program's warnings",
     "Checks each file: its signature, length, layout, version and checksum, then what the program\n"
     "warns about in its content: addresses the options editor refuses, the frame warning for\n"
     "addresses 2 and 4, a weak address codeword, message and title bytes the language cannot show,\n"
     "information services on a 2 KB pager. One line per finding: FILE: field: message.\n"
     "Exit status: 0 when nothing was found, 1 otherwise.\n",
     1, -1, RunCheck},
    {"diff", "diff A.830 B.830", "differences by field name, then by byte",
     "Lists what differs from A.830 to B.830: options by name and value text, messages, addresses,\n"
     "decode and beep types, titles and information services per RIC and function code, comments\n"
     "and the sales specification; then every differing byte no named field accounts for\n"
     "(\"byte 0x0123: 01 -> 02\" in the image, \"record byte N\" elsewhere).\n"
     "Exit status: 0 when they are the same, 1 when they differ, 2 when a file cannot be compared.\n",
     2, 2, RunDiff},
    {"export", "export FILE.830", "the configuration as JSON",
     "Prints FILE.830 as a JSON document: the named fields as the editors show them, the comments,\n"
     "the sales specification, and the raw record parts in hexadecimal (\"raw\").\n"
     "Exit status: 0, or 1 when the file is no valid .830 file.\n",
     1, 1, RunExport},
    {"import", "import FILE.json OUT.830", "a .830 file from JSON",
     "Writes OUT.830 from a document that export made (FILE.json \"-\" reads standard input). It\n"
     "starts from the raw parts and applies only the named fields whose value differs from what\n"
     "those decode to, through the editors' own store routines: an unchanged export gives the same\n"
     "bytes back, an edited field what the editor makes of the same edit. A value outside its\n"
     "field's list, a refused address or a character the language cannot show is refused with the\n"
     "field's name, and nothing is written.\nExit status: 0, or 1 when the document was refused.\n",
     2, 2, RunImport},
    {"journal", "journal [--serial N] [--file PATH] [--json]", "the programming journal",
     "Prints the programming journal's records: time, operation, serial number, result, the\n"
     "addresses and language after the run, the file, and every byte run written with the bytes it\n"
     "replaced. The journal is ZEL830_JOURNAL, else $XDG_STATE_HOME/zel830/journal.jsonl (default\n"
     "~/.local/state/zel830/journal.jsonl).\n"
     "  --serial N   only the records of the pager with serial number N\n"
     "  --file PATH  read PATH instead\n"
     "  --json       the records as their JSON lines\n"
     "Exit status: 0, or 1 when the journal cannot be read or has lines that are no records.\n",
     0, 0, RunJournal},
    {"help", "help [COMMAND]", "this text, or a command's", "Prints the help of COMMAND, or the list of commands.\n",
     0, 1, RunHelp},
};

const Command* FindCommand(const std::string& name) {
  for (const Command& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

void MainHelp(std::FILE* out) {
  std::fprintf(out, "Usage: %s COMMAND [ARGUMENTS]\n       %s --help | --version\n\n"
                    "The command-line companion of the ZEL830 Programmer: .830 files and the programming journal.\n\n"
                    "Commands:\n", kProgram, kProgram);
  for (const Command& c : kCommands) std::fprintf(out, "  %-45s %s\n", c.synopsis, c.summary);
  std::fprintf(out, "\n'%s COMMAND --help' tells more; see also zel830-tool(1).\n"
                    "Exit status: 0 success, 1 a finding, 2 a usage error.\n", kProgram);
}

void CommandHelp(const Command& c) { std::printf("Usage: %s %s\n%s\n%s", kProgram, c.synopsis, c.summary, c.help); }

int RunHelp(const Arguments& a) {
  if (a.words.empty()) {
    MainHelp(stdout);
    return kOk;
  }
  const Command* c = FindCommand(a.words[0]);
  if (c == nullptr) {
    Error("no such command: " + a.words[0]);
    return kUsage;
  }
  CommandHelp(*c);
  return kOk;
}

int Usage(const Command& c, const std::string& problem) {
  Error(std::string(c.name) + ": " + problem);
  std::fprintf(stderr, "Usage: %s %s\nTry '%s %s --help'.\n", kProgram, c.synopsis, kProgram, c.name);
  return kUsage;
}

// --help anywhere, the journal's options, "--" before operands that start with "-".
int Parse(const Command& c, int argc, char** argv, Arguments* a, bool* help) {
  bool operandsOnly = false;
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    if (operandsOnly || word == "-" || word.empty() || word[0] != '-') {
      a->words.push_back(word);
      continue;
    }
    if (word == "--") {
      operandsOnly = true;
    } else if (word == "--help" || word == "-h") {
      *help = true;
    } else if (std::string(c.name) == "journal" && (word == "--serial" || word == "--file")) {
      if (i + 1 >= argc) return Usage(c, "option '" + word + "' needs a value");
      (word == "--serial" ? a->serial : a->file) = argv[++i];
    } else if (std::string(c.name) == "journal" && (word.rfind("--serial=", 0) == 0 || word.rfind("--file=", 0) == 0)) {
      const std::size_t eq = word.find('=');
      (word[2] == 's' ? a->serial : a->file) = word.substr(eq + 1);
    } else if (std::string(c.name) == "journal" && word == "--json") {
      a->json = true;
    } else {
      return Usage(c, "unknown option '" + word + "'");
    }
  }
  if (*help) return kOk;
  const int n = static_cast<int>(a->words.size());
  if (n < c.minWords) return Usage(c, "missing operand");
  if (c.maxWords >= 0 && n > c.maxWords) return Usage(c, "too many operands");
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    MainHelp(stderr);
    return kUsage;
  }
  const std::string first = argv[1];
  int status = kOk;
  if (first == "--help" || first == "-h") {
    MainHelp(stdout);
  } else if (first == "--version") {
    std::printf("%s %s\n", kProgram, ZEL830_VERSION);
  } else if (const Command* c = FindCommand(first)) {
    Arguments a;
    bool help = false;
    status = Parse(*c, argc - 2, argv + 2, &a, &help);
    if (status == kOk) {
      if (help) {
        CommandHelp(*c);
      } else {
        status = c->run(a);
      }
    }
  } else {
    Error("'" + first + "' is not a command; see '" + std::string(kProgram) + " --help'");
    return kUsage;
  }
  // Output that did not reach its file (a full disk, a closed pipe) is a failure, not a success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Error("standard output: " + companion::ReasonLine(files::Failure(errno != 0 ? errno : EIO)));
    return status == kOk ? kFinding : status;
  }
  return status;
}
