// What every command shares for its inputs and messages: "-" for standard input, one way of
// telling a file that cannot be read, the texts of a configuration as UTF-8.
#pragma once
#include <cstdio>
#include <string>

#include "files/disk_error_handler.h"
#include "link/session.h"
#include "tools/commands/command.h"
#include "tools/companion/command_line_person.h"
#include "tools/companion/config_file.h"

namespace tool {

// "zel830-tool: text" on standard error.
void Error(const std::string& text);

// An operand as a file to read: the path itself, or for "-" standard input kept in an unnamed
// temporary file, so the file code reads both alike. Open tells on standard error why an input
// cannot be read (not there, not readable, a directory, not a regular file) and returns false.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  bool Open(const std::string& operand);
  // The same, with the line that tells why not in *problem ("NAME: reason") instead.
  bool Open(const std::string& operand, std::string* problem);
  const std::string& Path() const { return path_; }
  const std::string& Name() const { return name_; }  // as messages name it

 private:
  int fd_ = -1;  // standard input's copy
  std::string path_, name_;
};

// The name messages use for an operand: "standard input" for "-".
std::string InputName(const std::string& operand);

// The engine's session of a command that works on configurations without the adaptor: the command
// line's person in it, and this thread's disk faults answered by that person while it lives.
struct CommandSession {
  CommandSession() { s.SetPerson(&person); }
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;
  zlink::Session s;
  companion::CommandLinePerson person{kProgram, stderr};
  files::SessionFaults faults{s};
};

// Reads a .830 file the way the program loads it; tells on standard error why it cannot
// (kTrouble). kOk otherwise.
int LoadConfig(const std::string& operand, companion::ConfigFile* file);
// The same, and the record taken into the session as its load takes it.
int LoadConfig(files::FileSession& s, const std::string& operand, companion::ConfigFile* file);
// Reads it without making it the working record; false with the line that tells why not in
// *problem ("NAME: reason", as LoadConfig tells it).
bool ReadConfig(const std::string& operand, companion::ConfigFile* file, std::string* problem);

// The whole of a text input (JSON, CSV) of at most limit bytes; false after telling why not.
bool ReadInputText(const std::string& operand, long limit, std::string* text);

// Screen and printer bytes as UTF-8 through the code page of the session's working record; line
// feeds, the form feed and the other control bytes stay as they are.
std::string OutputText(const image::ImageSession& s, const std::string& bytes);

}  // namespace tool
