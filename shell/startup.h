// The title line of the program.
#pragma once
#include <string>

namespace shell {

// " Quorvanta K930S ZEL830 Programmer V01.13 20-03-97 ": on standard output first, then in the
// backdrop's top border.
const std::string& TitleLine();

}  // namespace shell
