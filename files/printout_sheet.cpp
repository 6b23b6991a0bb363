#include "files/printout_sheet.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "files/file_session.h"
#include "image/data_file_record.h"
#include "image/editor_closing.h"
#include "image/editor_texts.h"
#include "image/field_tables.h"
#include "image/pager_image.h"

namespace files {
namespace {

constexpr const char* kRule = "\n=========================================================================\n";
constexpr const char* kBlankLabel = "";

// The function-code table's two heading lines, without and with the information services.
constexpr const char* kHeadings[2][2] = {
    {" Decode  Beep                                           ",
     "Function Type           Receiver Stored Message         "},
    {" Decode  Beep  Service  Receiver Stored Message  Service",
     "Function Type  Max Len  **>Information Title<**  Enable "},
};
static_assert(sizeof(" Decode  Beep  Service  Receiver Stored Message  Service") == 57);

constexpr const char* kAddressNames[4] = {"1st Address", "2nd Address", "3rd Address", "4th Address"};

// Operator name, date and file reference, then the five comment lines: true when any was printed.
bool PrintComments(FileSession& s, PrintTarget& out) {
  const image::PrintComments& c = s.Record.printComments;
  // A field of a loaded file may lack its terminator: none is read past its own bytes.
  const struct {
    const char* label;
    const char* text;
    int size;
  } heads[] = {
      {"Operator Name:", c.operatorName, sizeof c.operatorName},
      {"Date:", c.date, sizeof c.date},
      {"File Reference:", c.fileReference, sizeof c.fileReference},
  };
  bool printed = false;
  for (const auto& h : heads) {
    if (h.text[0] == '\0') continue;
    PrintText(out, "%-20s %.*s\n", h.label, h.size, h.text);
    printed = true;
  }
  for (int line = 0; line < 5; ++line) {
    const char* text = c.comments[line];
    if (text[0] == '\0') continue;
    PrintText(out, "%-20s %.*s\n", line == 0 ? "Comments:" : kBlankLabel,
              static_cast<int>(sizeof c.comments[line]), text);
    printed = true;
  }
  return printed;
}

void PrintOption(FileSession& s, PrintTarget& out, int n) {
  PrintText(out, "%-20s%-12s", image::OptionTable[n].name, s.FieldTexts[n]);
}

void PrintOptions(FileSession& s, PrintTarget& out) {
  image::LoadOptionFields(s);
  for (int n = 0; n < image::HardwareOptionCount; ++n) {
    PrintOption(s, out, n);
    if (n % 2 == 1) PrintText(out, "\n");
  }
  PrintText(out, "\n");
  PrintText(out, "%-20s %s\n", "Switch on Message", s.SwitchOnText);
  PrintText(out, "%-20s %s\n", "Serial Port Message", s.SerialPortText);
  PrintText(out, "\n");

  constexpr int kOverride = image::HardwareOptionCount;
  PrintText(out, "%-31s %s\n", image::OptionTable[kOverride].name,
            s.FieldTexts[kOverride][0] == ' ' ? "No" : "Yes");
  for (int ric = 0; ric < 4; ++ric) {
    PrintText(out, "%-20s%-12s", kAddressNames[ric], s.RicDigitTexts[ric]);
    if (ric % 2 == 1) PrintText(out, "\n");
  }
  PrintText(out, "\n");
  for (int n = kOverride + 1; n < image::OptionCount; ++n) {
    PrintOption(s, out, n);
    if (n % 2 == 0) PrintText(out, "\n");
  }
  PrintText(out, "%-20s%-12s\n", "Serial No-Mask", s.SerialNumberText);
}

void PrintFunctionCodes(FileSession& s, PrintTarget& out) {
  image::LoadRicFunctionFields(s);
  image::SetServiceLengthDefaults(s);
  const bool services = image::ServicesAvailable(s);
  for (const char* heading : kHeadings[services ? 1 : 0]) PrintText(out, "%-20s%s\n", kBlankLabel, heading);

  for (int ric = 1; ric <= 4; ++ric) {
    for (int fc = 0; fc < 4; ++fc) {
      const int k = 4 * (ric - 1) + fc;
      const char* decode = s.FieldTexts[2 * k];
      if (fc == 0)
        PrintText(out, "RIC %d ", ric);
      else
        PrintText(out, "      ");
      PrintText(out, "Function Code %d   %-5s %-5s ", fc, decode, s.FieldTexts[2 * k + 1]);

      const char* title = s.TitleTexts[ric - 1][fc];
      if (!image::IsServiceRow(s, k)) {
        PrintText(out, "       ");
        PrintText(out, "%-24s\n", title);
        continue;
      }
      const int service = 4 * (ric - 2) + fc;
      PrintText(out, "%-6s ", s.FieldTexts[image::ServiceTextsEntry + 2 * service]);
      PrintText(out, "**> %-16s <**   %s\n", title, s.FieldTexts[image::ServiceTextsEntry + 2 * service + 1]);
    }
  }
}

}  // namespace

void ComposeSheet(FileSession& s, PrintTarget& out) {
  // The decoding steps are those an editor opens with, and they tidy bytes of the image as it does
  // (the memory size byte, the unused bits of the options); a printout only reads the working
  // data, so the image is put back as it was.
  std::array<std::uint8_t, image::kImageSize> kept;
  std::memcpy(kept.data(), s.PagerImage, kept.size());
  PrintText(out, "%s V%s %s\n\n", kProductTitle, kProductVersion, kProductDate);
  if (PrintComments(s, out)) PrintText(out, "%s", kRule);
  PrintOptions(s, out);
  PrintText(out, "%s", kRule);
  PrintFunctionCodes(s, out);
  PrintText(out, "\f");
  std::memcpy(s.PagerImage, kept.data(), kept.size());
}

std::string SheetText(FileSession& s) {
  TextTarget text;
  ComposeSheet(s, text);
  return text.Text();
}

}  // namespace files
