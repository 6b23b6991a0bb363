#include "files/current_file_name.h"

namespace files {

std::string CurrentFileName;

}  // namespace files
