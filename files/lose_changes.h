// The guard that keeps unsaved edits from being lost (before a load, a read and the quit).
#pragma once
#include "files/file_session.h"

namespace files {

// 1 when the caller must stop (the edits are to be kept), 0 when it may go on. While the data is
// edited it asks the session's person "Data has been edited\nLose Changes ? "; Yes
// clears DataEditedFlag.
int ConfirmLoseChanges(FileSession& s);

}  // namespace files
