// Steps the commands at the adaptor share: the configuration loaded and stored,
// the run's last word, the journal kept out of a run that writes nothing, and the waits between
// the pagers of a batch.
#pragma once
#include <string>

#include "tools/companion/adaptor_session.h"
#include "tools/companion/pager_presence.h"

namespace tool {

// Reads FILE.830 as every command does and takes it into the session as the program's Load does,
// the file in use; false after telling why not ("zel830-tool: FILE: reason").
bool LoadConfiguration(companion::AdaptorSession& session, const std::string& path);
// Whether a file can be written under exactly that name (its directory there and writable, the
// name no directory or device), asked before a read so that it does not fail only at its end;
// false with *error ("dir/out.830: No such file or directory").
bool CanStore(const std::string& path, std::string* error);
// The session's working record written under exactly that name, as import and set write theirs:
// through a temporary name, a file there already kept as its .BAK; false after telling why not.
bool StoreRecord(companion::AdaptorSession& session, const std::string& path);
// The result event or line, and the status back.
int Finish(companion::AdaptorSession& session, int status, const std::string& text);
// A run that writes nothing leaves nothing in the programming journal.
void JournalOff(companion::AdaptorSession& session);
// The serial number, and the waits between the pagers of a batch, as a station's sockets have them.
using companion::PagerSerial;
using companion::SerialText;
using companion::WaitForPager;

}  // namespace tool
