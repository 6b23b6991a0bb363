#include "image/data_file_record.h"

#include "image/pager_image.h"

namespace image {
namespace {

DataFileRecord record{};

}  // namespace

DataFileRecord& TheDataFileRecord() { return record; }

// Bound at compile time, so it is usable from any other static initialiser.
ImageBytes& PagerImage = record.image;

}  // namespace image
