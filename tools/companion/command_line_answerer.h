// The command line's answers to the file steps' questions (files/file_questions.h): nobody is
// there to say Yes, so every question is answered No and every critical fault Abort, each told on
// one line of standard error with what was asked or why the call failed.
#pragma once
#include <cstdio>

#include "files/file_questions.h"

namespace companion {

class CommandLineAnswerer final : public files::FileAnswerer {
 public:
  // program: the name the lines start with; out: where they go.
  CommandLineAnswerer(const char* program, std::FILE* out) : program_(program), out_(out) {}
  // "PROGRAM: Overwrite file ? No"
  bool Ask(files::FileQuestion question) override;
  // "PROGRAM: Write Fault error on out.830: No space left on device (aborted)"
  host::FaultAnswer AnswerFault(const host::DiskFault& fault) override;

 private:
  const char* program_;
  std::FILE* out_;
};

// Makes a CommandLineAnswerer on standard error the file steps' answerer and installs the disk
// error handler.
void InstallCommandLineAnswerer(const char* program);

}  // namespace companion
