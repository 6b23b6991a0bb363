// "prinT ZEL details": the comments form over PrintComments of the working record, F5 printing
// the configuration sheet; and the hex dump that F5 prints from the Hex Display.
#pragma once
#include "files/file_session.h"
#include "files/printer_stream.h"

namespace screens {

// The comments form; F5 prints the sheet, any other ending key (Esc included) keeps what was
// typed and prints nothing. The comments stay in the record either way.
void PrintSheet(files::FileSession& s);
// Prints the hex dump of the whole image.
void PrintHexDump(files::FileSession& s);
// One printout on the printer in force: when the printer opens, the notice "Printing" while
// compose sends the text, then what did not reach the printer is told; a printer that does not
// open is told as "Printer not available:".
void PrintThroughPrinter(files::FileSession& s, files::ComposeRoutine compose);

// Layout of the comments form.
inline constexpr int kCommentsTop = 2, kCommentsLeft = 2, kCommentsBottom = 23, kCommentsRight = 77;
inline constexpr const char* kCommentsTitle = "Enter comments for printout or press F5";
inline constexpr const char* kPrintKeyLine =
    "F1:Help          F5:Print                                    Esc:Exit";
inline constexpr int kCommentsHelp = 51;

}  // namespace screens
