// The program's own warnings about a configuration, for `zel830-tool check`: addresses the options
// editor refuses (image/address_rules.h), the frame warning for addresses 2 and 4, a weak address codeword, message and
// title bytes the language has no character for, information services on a 2 KB pager.
#pragma once
#include <vector>

#include "image/image_session.h"
#include "tools/companion/config_file.h"

namespace companion {

// Findings about the session's working record's content, in the order of the options screen. The
// image is left as it was.
std::vector<Finding> CheckConfig(image::ImageSession& s);

}  // namespace companion
