/*
 * Answers the file steps' questions and disk faults without a user, by printing one line and
 * returning the refusing answer.
 */
#include "tools/companion/command_line_answerer.h"

#include <cstring>
#include <string>

#include "files/disk_error_handler.h"

namespace companion {

bool CommandLineAnswerer::Ask(files::FileQuestion question) {
  std::string text = files::FileQuestionOf(question).text;
  // Newlines in the question become spaces so that the report stays on one line.
  for (char& c : text)
    if (c == '\n') c = ' ';
  std::fprintf(out_, "%s: %sNo\n", program_, text.c_str());
  return false;
}

host::FaultAnswer CommandLineAnswerer::AnswerFault(const host::DiskFault& fault) {
  std::fprintf(out_, "%s: %s error on %s: %s (aborted)\n", program_, host::DiskFaultName(fault.code),
               fault.place.c_str(), std::strerror(fault.error));
  return host::FaultAnswer::kAbort;
}

void InstallCommandLineAnswerer(const char* program) {
  // Static, because InstallAnswerer is given its address; a second call keeps the program name of
  // the first.
  static CommandLineAnswerer answerer(program, stderr);
  files::InstallAnswerer(&answerer);
  files::InstallDiskErrorHandler();
}

}  // namespace companion
