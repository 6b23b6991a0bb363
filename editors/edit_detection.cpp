/*
 * Copies, compares and sums the pager image, and tries a store routine on it by running the
 * routine on the live image and then putting the earlier bytes back.
 */
#include "editors/edit_detection.h"

#include <cstring>
#include <numeric>

#include "image/pager_image.h"

namespace editors {

ImageCopy CopyOfImage() {
  ImageCopy copy;
  std::memcpy(copy.data(), image::PagerImage, copy.size());
  return copy;
}

ImageCopy ImageAfter(void (*routine)()) {
  const ImageCopy before = CopyOfImage();
  // Saved on its own because restoring the image bytes does not bring this counter back.
  const int titleCount = image::ReceiverTitleCount;
  routine();
  const ImageCopy after = CopyOfImage();
  std::memcpy(image::PagerImage, before.data(), before.size());
  image::ReceiverTitleCount = titleCount;
  return after;
}

std::uint32_t Checksum(const ImageCopy& copy) { return std::accumulate(copy.begin(), copy.end(), std::uint32_t{0}); }

bool ImageDiffers(const ImageCopy& copy) { return std::memcmp(image::PagerImage, copy.data(), copy.size()) != 0; }

}  // namespace editors
