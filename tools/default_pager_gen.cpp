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
#include "image/image_session.h"
#include "image/pager_image.h"
#include "image/ric_address.h"

namespace {

constexpr int kProgrammedIn = 2026;

// A receiver title slot as the title write leaves it: the mark, the text, 0x0D, zeros.
void PutTitle(image::ImageSession& s, int slot, const char* text) {
  s.PagerImage[slot] = image::TitleStoredMark;
  const int length = static_cast<int>(std::strlen(text));
  for (int i = 0; i < length; ++i)
    s.PagerImage[slot + 1 + i] = image::PcToPager(s, static_cast<std::uint8_t>(text[i]));
  s.PagerImage[slot + 1 + length] = 0x0D;
}

// The pager with byte 65 as given (0xFF 8 KB, 0x3F 2 KB), finalised, in a new session.
void MakePager(image::ImageSession& s, std::uint8_t memoryByte) {
  s.Year = [] { return kProgrammedIn; };
  image::InitialiseImage(s);
  image::EncodeRic(s, 1, "1234567");
  std::memcpy(&s.PagerImage[image::SerialNumber], "0012345678", image::SerialNumberLength);
  image::EncodeMessage(s, image::SwitchOnMessage, image::MessageLength, "ZEL830 SIMULATED PAGER");
  PutTitle(s, image::ReceiverTitleSlot(1, 0), "FIRE ALARM");
  PutTitle(s, image::ReceiverTitleSlot(1, 1), "SECURITY");
  s.ReceiverTitleCount = 2;
  s.PagerImage[image::MemoryByte] = memoryByte;
  image::FinaliseImage(s);
}

bool WriteArray(std::FILE* out, const image::ImageSession& s, const char* name, int length) {
  std::fprintf(out, "const Eeprom %s = {", name);
  for (int i = 0; i < image::kImageSize; ++i) {
    if (i % 16 == 0) std::fputs("\n   ", out);
    std::fprintf(out, " 0x%02X,", i < length ? s.PagerImage[i] : 0);
  }
  return std::fputs("\n};\n\n", out) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: zel830-default-pager OUTPUT.cpp\n", stderr);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs("// Made by zel830-default-pager from the program's image code at build time.\n"
             "#include \"sim/default_pagers.h\"\n\nnamespace sim {\n\n",
             out);
  bool ok = true;
  {
    image::ImageSession large;
    MakePager(large, 0xFF);
    ok = WriteArray(out, large, "kDefaultPager", image::kImageSize) && ok;
  }
  {
    image::ImageSession small;
    MakePager(small, 0x3F);
    ok = WriteArray(out, small, "kDefaultSmallPager", 2048) && ok;
  }
  ok = std::fputs("}  // namespace sim\n", out) >= 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "zel830-default-pager: %s: write failed\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
