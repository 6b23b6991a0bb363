// "E-Mail": the working record handed to the external e-mail program as MAILPOST.830 (files/
// mail_file.h), the program run on the plain terminal, the file read back and removed.
#pragma once
#include "files/file_session.h"

namespace screens {

// Writes MAILPOST.830, runs "MAILPOST.EXE MAILPOST.830" on the plain terminal, reads the file back
// and removes it, telling each failure. A read-back that fails keeps the working data.
// CurrentFileName and DataEditedFlag stay as they were.
void MailHandOff(files::FileSession& s);

}  // namespace screens
