// PrinterStream: the printer (host/printer.h) for the length of one printout, fed by PrintText
// through a target that sends nothing more once CriticalErrorFlag is set.
#pragma once
#include "files/print_text.h"

namespace files {

// Messages after a printout that "Printing" announced but that did not reach the printer (a fault
// answered at the prompt is not told again).
inline constexpr const char* kPrinterCommandFailed = "Printer command failed:\n%s\nexit status %d";
inline constexpr const char* kPrinterWriteFailed = "Printer error on %s\n%s";

using ComposeRoutine = void (*)(PrintTarget& target);

// Opens the printer in force; when that fails nothing is printed and nothing is said. Otherwise
// shows the notice "Printing", clears CriticalErrorFlag, prints what compose sends, closes the
// stream and the notice, and then tells a failure that no fault prompt has told.
void PrintThroughPrinter(ComposeRoutine compose);

}  // namespace files
