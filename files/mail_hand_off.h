// "E-Mail": the working record handed to the external e-mail program as MAILPOST.830, and read
// back afterwards, so that what that program put into the file becomes the working data.
#pragma once

namespace files {

inline constexpr const char* kMailFile = "MAILPOST.830";
inline constexpr const char* kMailProgram = "MAILPOST.EXE";
inline constexpr const char* kMailRunError = "Error running EMAIL program:\n%s";

// Writes MAILPOST.830 (no overwrite question, no backup), runs "MAILPOST.EXE MAILPOST.830" on the
// plain terminal, reads the file back and removes it. A read-back that fails keeps the working
// data. CurrentFileName and DataEditedFlag stay as they were.
void MailHandOff();

}  // namespace files
