// How an editor tells an edit from the fix-ups its own closing makes: the closing's store routines
// are run once on the unedited texts before the form, on a copy of the image, and what the user
// leaves behind is compared with that.
#pragma once
#include "image/image_session.h"
#include <array>
#include <cstdint>

#include "image/data_file_record.h"

namespace editors {

using ImageCopy = std::array<std::uint8_t, image::kImageSize>;

// The image as it stands.
ImageCopy CopyOfImage();
// What the routine makes of the image as it stands; the image and ReceiverTitleCount are put back
// afterwards (the editor texts are not: the caller loads them again).
ImageCopy ImageAfter(void (*routine)(image::ImageSession& s));
// Sum of the bytes, as ImageChecksum sums the image.
std::uint32_t Checksum(const ImageCopy& copy);
// Whether the image differs from the copy.
bool ImageDiffers(const ImageCopy& copy);

}  // namespace editors
