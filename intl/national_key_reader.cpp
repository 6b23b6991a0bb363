/*
 * Passes on the key from kit::GetKey, with endForm set false.
 */
#include "intl/national_key_reader.h"

#include "kit/key_reader.h"

namespace intl {

kit::Key NationalKeyReader(bool& endForm) {
  endForm = false;
  return kit::GetKey();
}

}  // namespace intl
