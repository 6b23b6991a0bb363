// The one output path of both printouts: every piece is formatted into a buffer of 200 characters
// (so one piece is never longer than 199) and handed to a print target, which is the printer
// (printer_stream.h) or a string when only the text is wanted (the command-line companion, tests).
// Texts are code page 437 bytes and end their lines with '\n'; the printer turns that into CR LF.
#pragma once
#include <string>
#include <string_view>

namespace files {

inline constexpr int kPrintBufferSize = 200;

// The product line printed at the top of the sheet and the dump.
inline constexpr const char* kProductTitle = "Quorvanta K930S ZEL830 Programmer";
inline constexpr const char* kProductVersion = "01.13";
inline constexpr const char* kProductDate = "20-03-97";

class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  virtual void Send(std::string_view piece) = 0;
};

// Collects what is printed.
class TextTarget : public PrintTarget {
 public:
  void Send(std::string_view piece) override { text_.append(piece); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Formats the values with the standard library's rules into the 200-character buffer (a longer
// result is cut to 199 characters) and sends the result to the target.
void PrintText(PrintTarget& target, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace files
