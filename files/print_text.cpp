#include "files/print_text.h"

#include <cstdarg>
#include <cstdio>

namespace files {

void PrintText(PrintTarget& target, const char* format, ...) {
  char buffer[kPrintBufferSize];
  std::va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n <= 0) return;
  // The count, not the terminator: a "%c" of 0 is a character too.
  const int length = n < kPrintBufferSize ? n : kPrintBufferSize - 1;
  target.Send(std::string_view(buffer, static_cast<std::size_t>(length)));
}

}  // namespace files
