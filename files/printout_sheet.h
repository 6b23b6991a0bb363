// The configuration sheet: the engineer's comments and the working data decoded into the option,
// address and function-code texts, as one printout ending in a form feed.
#pragma once
#include "files/file_session.h"
#include <string>

#include "files/print_text.h"

namespace files {

// Prints the sheet of the working record to the target. Runs LoadOptionFields and
// LoadRicFunctionFields (with what they do to the image and the editor texts), and an empty
// information-service Max Len text becomes " 90"; nothing else is changed.
void ComposeSheet(FileSession& s, PrintTarget& target);
// The sheet as text.
std::string SheetText(FileSession& s);

}  // namespace files
