// Test mode: the configuration part (offsets 0..1023) of "SERVICE.830" put into the pager for a
// while, with the pager's own VIBRATE, BAUD and MEMORY kept, and the configuration of the moment
// kept in "LASTPAGE.830" so that Restore ZEL can put it back. The working record (the image, the
// sales specification and the comments) is the same after both operations, whatever path they took.
#pragma once
#include "link/session.h"

namespace zlink {

inline constexpr const char* kLastPageFile = "LASTPAGE.830";
inline constexpr const char* kServiceFile = "SERVICE.830";

inline constexpr const char* kNotRestoredQuestion = "Last 'Test ZEL' data has not been restored\nOverwrite this data ? ";
inline constexpr const char* kNoServiceFileText = "Can't program 'Test ZEL' - please create 'SERVICE.830'";
inline constexpr const char* kNoLastPageFormat = "Last ZEL file '%s' doesn't exist!";
inline constexpr const char* kTestModeSet = "Test Mode Set";
inline constexpr const char* kTestModeReset = "Test Mode Reset";

// The runs of two Prog sub-menu items (link_operations.h names them); each talks to the adaptor
// on the port.
void TestModeProgram(Session& s, const Port& port);
void RestorePager(Session& s, const Port& port);

}  // namespace zlink
