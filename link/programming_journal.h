// The journal record of the programming run in progress. A run opens it with a JournalRun; the
// engine and the checks note what happens; when the JournalRun goes (on every path) the record is
// appended to the journal (link/journal/), after the pager and never in the way of programming: a
// journal that cannot be written is told once a program run and the work goes on. A run that never
// reached a pager (no port, no pager, a No before the read) leaves no record. A run that sends a
// frame that changes the pager also leaves a start record, with the outcome's identifier, just
// before that frame.
#pragma once
#include <string>

#include "link/session.h"
#include <vector>

namespace zlink {

// A record names its operation as the menu item does (link_operations.h); zel830-tool's undo,
// which no menu has, as this.
inline constexpr const char* kJournalUndo = "Undo";

inline constexpr const char* kJournalNotWrittenFormat = "Programming journal not written\n%s";
// Details of the results after the read-back.
inline constexpr const char* kNotVerifiedDetail = "did not verify";
inline constexpr const char* kNotReadBackDetail = "not read back";

class JournalRun {
 public:
  JournalRun(Session& session, const char* operation, const std::string& file);
  ~JournalRun();
  JournalRun(const JournalRun&) = delete;
  JournalRun& operator=(const JournalRun&) = delete;

 private:
  Session& s;
};

// A run of bytes a run is about to write: its first offset and its length.
struct PlannedRun {
  int first;
  int count;
};

// Notes of the run in progress; without one they do nothing.
void JournalPagerRead(Session& s);                    // the pre-read came through: the pager as it was
// The first Write or Wipe frame of the run is about to go out: the start record (the runs of
// PagerImage bytes over the ReadBuffer's about to be written, the message memory about to be
// wiped) is appended now, so a run killed before its outcome still leaves its trace. Later calls
// of the run do nothing.
void JournalAboutToSend(Session& s, const std::vector<PlannedRun>& runs, bool wipe);
void JournalWrite(Session& s, int first, int count);    // a Write frame of PagerImage bytes over the ReadBuffer's
void JournalBlockVerified(Session& s, int block);       // the run of the block starting there read back equal
void JournalBlockFailed(Session& s, int block);         // ... read back different
void JournalBlockUnread(Session& s, int block);         // ... could not be read back
void JournalVerified(Session& s);
// The adaptor went away mid-run: unverified when some run was sent and not read back and none read
// back wrong, else failed; reason is the detail.
void JournalLinkGone(Session& s, const char* reason);
void JournalFailed(Session& s, const char* reason);
void JournalAborted(Session& s, const char* question);  // the user said No
void JournalRefused(Session& s, const char* reason);
void JournalInterrupted(Session& s);
void JournalWiped(Session& s);
void JournalUndoes(Session& s, const std::string& id);  // the run puts back the record of that identifier

}  // namespace zlink
