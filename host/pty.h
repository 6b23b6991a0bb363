// A pseudo-terminal pair whose slave side stands in for a serial device (the simulated adaptor).
#pragma once
#include <string>

namespace host {

// Opens a pseudo-terminal master in the adaptor line format (raw, so the slave neither echoes nor
// translates), non-blocking and close-on-exec. Returns the master descriptor and sets *slave_path,
// or returns -1.
int OpenPseudoTerminal(std::string* slave_path);

}  // namespace host
