#include "editors/edit_detection.h"

#include "intl/intl_state.h"

#include <cstring>
#include <numeric>

#include "image/pager_image.h"

namespace editors {

ImageCopy CopyOfImage() {
  ImageCopy copy;
  std::memcpy(copy.data(), intl::ScreenImage().PagerImage, copy.size());
  return copy;
}

ImageCopy ImageAfter(void (*routine)(image::ImageSession& s)) {
  const ImageCopy before = CopyOfImage();
  const int titleCount = intl::ScreenImage().ReceiverTitleCount;
  routine(intl::ScreenImage());
  const ImageCopy after = CopyOfImage();
  std::memcpy(intl::ScreenImage().PagerImage, before.data(), before.size());
  intl::ScreenImage().ReceiverTitleCount = titleCount;
  return after;
}

std::uint32_t Checksum(const ImageCopy& copy) { return std::accumulate(copy.begin(), copy.end(), std::uint32_t{0}); }

bool ImageDiffers(const ImageCopy& copy) { return std::memcmp(intl::ScreenImage().PagerImage, copy.data(), copy.size()) != 0; }

}  // namespace editors
