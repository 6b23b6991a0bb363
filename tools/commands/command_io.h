// What every command shares for its inputs and messages: "-" for standard input, one way of
// telling a file that cannot be read, the texts of a configuration as UTF-8.
#pragma once
#include <string>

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

// Reads a .830 file the way the program loads it and makes it the working record; tells on standard
// error why it cannot (kTrouble). kOk otherwise.
int LoadConfig(const std::string& operand, companion::ConfigFile* file);
// Reads it without making it the working record; false with the line that tells why not in
// *problem ("NAME: reason", as LoadConfig tells it).
bool ReadConfig(const std::string& operand, companion::ConfigFile* file, std::string* problem);

// The whole of a text input (JSON, CSV) of at most limit bytes; false after telling why not.
bool ReadInputText(const std::string& operand, long limit, std::string* text);

// Screen and printer bytes as UTF-8 through the working record's code page; line feeds, the form
// feed and the other control bytes stay as they are.
std::string OutputText(const std::string& bytes);

}  // namespace tool
