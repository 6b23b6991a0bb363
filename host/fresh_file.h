// A file written afresh and put in place in one step, with plain calls (no disk-fault questions:
// for the simulator, which reports the reason and ends, and knows nothing of files/). The program's
// and the companion's .830 files go the same way through files::ReplaceFile.
#pragma once
#include <cstddef>
#include <string>

namespace host {

// Writes length bytes to a new file at temporary and flushes them to the disk: whatever stands
// under the name (left by a run cut short, or a planted link or FIFO) is removed first, without
// following it, and the file is created exclusively, so nothing is written anywhere but into a new
// file and no open waits on a FIFO. 0, or the errno of the call that failed (a short write goes on
// until the call says why: EFBIG for a file size limit, ENOSPC for a full disk). A failure leaves
// nothing under temporary that this call made.
int WriteFreshFile(const std::string& temporary, const void* buffer, std::size_t length);

// rename(2) of temporary onto path, made durable (the directory synced). 0, or the errno; on
// failure temporary is removed.
int PutFileInPlace(const std::string& temporary, const std::string& path);

}  // namespace host
