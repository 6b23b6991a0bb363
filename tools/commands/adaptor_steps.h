// Steps the commands at the adaptor share: the configuration loaded and stored,
// the run's last word, the journal kept out of a run that writes nothing, and the waits between
// the pagers of a batch.
#pragma once
#include <cstdint>
#include <string>

#include "tools/companion/adaptor_session.h"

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
// The serial number as the journal writes it: ten digits, anything else an X.
std::string SerialText(const std::uint8_t* bytes);
// The serial number of the pager in the link just started, read before anything is written; ""
// when it did not answer.
std::string PagerSerial(zlink::Session& s);
// Waits until a pager answers (in) or until the pager in the adaptor, or the adaptor, has gone;
// the port is opened again now and then, since a re-plugged adaptor is a new device. A limited
// wait for a pager to answer tells the link's insert notice and gives up after --wait, as the
// start of a run does (the person's status is then failed). false when the run was ended
// (Ctrl+C) or the limited wait ran out.
bool WaitForPager(companion::AdaptorSession& session, bool in, bool limited);

}  // namespace tool
