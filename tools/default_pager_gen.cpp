// zel830-default-pager: writes the simulator's own pagers as C++ source, run by the build.
//
// A pager as a factory ships it: the program's default image as its start-up makes it
// (InitialiseImage, then FinaliseImage with its language texts and forced bytes), with the
// simulator's own RIC 1, serial number, switch-on text and two receiver titles, programmed in
// 2026; and the same as a 2 KB pager. The simulator links none of the image code: it gets the
// bytes only.
#include <cstdio>
#include <cstring>

#include "image/character_code.h"
#include "image/pager_image.h"
#include "image/ric_address.h"

namespace {

constexpr int kProgrammedIn = 2026;

// A receiver title slot as the title write leaves it: the mark, the text, 0x0D, zeros.
void PutTitle(int slot, const char* text) {
  image::PagerImage[slot] = image::TitleStoredMark;
  const int length = static_cast<int>(std::strlen(text));
  for (int i = 0; i < length; ++i)
    image::PagerImage[slot + 1 + i] = image::PcToPager(static_cast<std::uint8_t>(text[i]));
  image::PagerImage[slot + 1 + length] = 0x0D;
}

// The pager with byte 65 as given (0xFF 8 KB, 0x3F 2 KB), finalised.
void MakePager(std::uint8_t memoryByte) {
  image::ResetImageState();
  image::InitialiseImage();
  image::EncodeRic(1, "1234567");
  std::memcpy(&image::PagerImage[image::SerialNumber], "0012345678", image::SerialNumberLength);
  image::EncodeMessage(image::SwitchOnMessage, image::MessageLength, "ZEL830 SIMULATED PAGER");
  PutTitle(image::ReceiverTitleSlot(1, 0), "FIRE ALARM");
  PutTitle(image::ReceiverTitleSlot(1, 1), "SECURITY");
  image::ReceiverTitleCount = 2;
  image::PagerImage[image::MemoryByte] = memoryByte;
  image::FinaliseImage();
}

bool WriteArray(std::FILE* out, const char* name, int length) {
  std::fprintf(out, "const Eeprom %s = {", name);
  for (int i = 0; i < image::kImageSize; ++i) {
    if (i % 16 == 0) std::fputs("\n   ", out);
    std::fprintf(out, " 0x%02X,", i < length ? image::PagerImage[i] : 0);
  }
  return std::fputs("\n};\n\n", out) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: zel830-default-pager OUTPUT.cpp\n", stderr);
    return 2;
  }
  image::SetYearSource([] { return kProgrammedIn; });
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs("// Made by zel830-default-pager from the program's image code at build time.\n"
             "#include \"sim/default_pagers.h\"\n\nnamespace sim {\n\n",
             out);
  bool ok = true;
  MakePager(0xFF);
  ok = WriteArray(out, "kDefaultPager", image::kImageSize) && ok;
  MakePager(0x3F);
  ok = WriteArray(out, "kDefaultSmallPager", 2048) && ok;
  ok = std::fputs("}  // namespace sim\n", out) >= 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  image::FreeImageBuffers();
  if (!ok) {
    std::fprintf(stderr, "zel830-default-pager: %s: write failed\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
