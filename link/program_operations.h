// Programming the PagerImage into the pager: the write-and-verify engine, the checks that come
// before it, and the runs of the Prog menu's programming items and its wipe (link_operations.h
// names them). Every run reads the pager first, writes only the marked bytes that differ, in
// runs within one 16-byte block, and reads each run back.
#pragma once
#include <vector>

#include "link/programming_journal.h"
#include "link/session.h"

namespace zlink {

// Texts of the programming runs.
inline constexpr const char* kProgramFailedText = "ZEL has failed to program correctly";
inline constexpr const char* kDefaultDataQuestion = "Using default data:\nIs this an Intrinsically Safe ZEL (No/Yes) ?";
inline constexpr const char* kSafetyConflictQuestion =
    "Intrinsically Safe conflict:\n(Non IS to IS, or IS to non IS attempted)\nDo you wish to proceed (No/Yes) ?";
inline constexpr const char* kNotLatinFormat = "Mask ID=%02Xh, Not Valid for Latin Languages";
inline constexpr const char* kNotCyrillicFormat = "Mask ID=%02Xh, Not Valid for Cyrillic Language";
inline constexpr const char* kNotHebrewFormat = "Mask ID=%02Xh, Not Valid for Hebrew Language";
inline constexpr const char* kHardwareHeading = "         Hardware Based Option(s)\n\n";
inline constexpr const char* kHardwareLineFormat = " %-14s New=%-10s ZEL=%s\n";
inline constexpr const char* kContinueQuestion = "\nContinue (Yes/No) ?";
inline constexpr const char* kNoServicesText = "Information Services only available\nFrom Software Mask 7B";
inline constexpr const char* kAbortedSuffix = "\n PROGRAMMING ABORTED";
inline constexpr const char* kBlockCompleteFormat = "Block Programming complete\nZEL RIC1 incremented to:-\n  %s";
inline constexpr const char* kToServicesText = "Conversion to Information Services\n";
inline constexpr const char* kFromServicesText = "Conversion from Information Services\n";
inline constexpr const char* kBoundariesText = "Message Memory Boundaries Different\n";
inline constexpr const char* kTitleConflictHeading = "RIC & Function Code Message / ZEL Message EEPROM conflict\n";
inline constexpr const char* kTitleConflictFormat = " RIC %d Function Code %d\n";
inline constexpr const char* kWipeQuestion = "Continue and Wipe ZEL Message Memory (Yes/No) ?";
inline constexpr const char* kProgrammingComplete = "Programming complete";
// The full read's menu text, then the full programming run's.
inline constexpr const char* kFullOnlyFormat =
    "Only Data collected using:\n    %s\nShould be programmed using %s\n"
    "This will corrupt message memory!\n\nContinue? (Y/N) ";
inline constexpr const char* kFullComplete = "Full Programming complete";
inline constexpr const char* kMessagesCleared = "Messages Cleared";

// The run of block b (its first offset) to write and verify: the lowest and highest offsets
// marked in the TransferMask whose image byte differs from the ReadBuffer's. false when the block
// has none. What a dry run lists is what the write pass sends.
bool DifferingRun(Session& s, int b, int* first, int* last);
// Every block's run as DifferingRun gives it, in block order: what the write pass will send.
std::vector<PlannedRun> PlannedRuns(Session& s);
// Writes every run of marked image bytes that differ from the ReadBuffer and reads it back, in the
// open progress view (the phases "Programming ZEL", then "Verifying ZEL"). 1 when every run
// verified (DataEditedFlag cleared, LinkLive set); 0 after telling the user. Never closes the map.
// With retries, a pass that left blocks reading back wrong is followed by another that writes and
// verifies only those, up to retries more passes; the user is told only after the last.
int ProgramAndVerify(Session& s, const Port& port, int retries = 0);
// Canonical RIC fields, the intrinsically-safe questions, the fix-up, the marks and the pre-read,
// the language test. 1 to go on; 0 when the run stops (the view closed, the user told).
int PrepareProgramming(Session& s, const Port& port);
// Reports the hardware-based options that the image would change in the pager and asks. 1 to go
// on; 0 when the user said No (the view closed).
int CheckHardwareOptions(Session& s);

// The runs of Prog sub-menu items; each talks to the adaptor on the port.
void BlockProgram(Session& s, const Port& port);
void ProgramOptionsAndRicFunc(Session& s, const Port& port);
void ProgramFullPager(Session& s, const Port& port);
void WipeMessagesCommand(Session& s);
// A station's pager: Block Program's checks, questions, programming and wipe, with RIC 1 as the
// image has it (not stepped), each block that reads back wrong written again up to retries times,
// in one journal record (its identifier then in JournalLastId). 1 when it verified ("Programming
// complete" told).
int ProgramStationPager(Session& s, const Port& port, int retries);

// The next RIC 1 of a batch: the next address the options editor allows (2007663 is followed by
// 2007672, 2045055 by 2045064), above 2097151 back to 8; 0 stays 0.
long NextBatchRic(long ric);

}  // namespace zlink
