// The e-mail hand-off's data side: the working record written as MAILPOST.830 for the external
// e-mail program, the command that runs it, and the file read back afterwards, so that what that
// program put into it becomes the working data. Each step returns what happened; the screen
// (screens/mail_hand_off.h) runs the command on the plain terminal and shows the messages.
#pragma once
#include <string>

#include "files/data_file.h"
#include "host/child_process.h"

namespace files {

inline constexpr const char* kMailFile = "MAILPOST.830";
inline constexpr const char* kMailProgram = "MAILPOST.EXE";
inline constexpr const char* kMailRunError = "Error running EMAIL program:\n%s";

// Removes a MAILPOST.830 left by an earlier run (replaced without a question or a backup), then
// saves the record as MAILPOST.830 without the overwrite question.
SaveResult WriteMailFile(FileSession& s);
// "MAILPOST.EXE MAILPOST.830", for /bin/sh. DOS looked for a program in the current directory
// first: only MAILPOST.EXE itself is looked for there, the program's own PATH is left alone.
std::string MailCommand();
// What to tell of the command's end: kMailRunError with the reason when the shell could not start
// (result < 0, startError its errno) or could not find or run the program; empty otherwise (the
// program's own exit status is not examined).
std::string MailRunFailureText(host::ChildResult result, int startError);
// Loads MAILPOST.830 back into the working record; a failed read-back keeps the working data.
FileResult ReadMailFileBack(FileSession& s);
// Removes MAILPOST.830 (the result is not checked).
void RemoveMailFile();

}  // namespace files
