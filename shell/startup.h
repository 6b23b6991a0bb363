// The title line of the program.
#pragma once
#include <string>

namespace shell {

// The -k start-up keys, as if typed: each character becomes its key in the TypeAheadQueue; what
// does not fit into the queue is dropped.
void QueueStartupKeys(const std::string& keys);

// " Quorvanta K930S ZEL830 Programmer V01.13 20-03-97 ": on standard output first, then in the
// backdrop's top border.
const std::string& TitleLine();

}  // namespace shell
