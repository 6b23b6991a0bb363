// Exit statuses of the commands that drive the adaptor (ports, read, program, verify), so that a
// production script can tell a pager that needs a person from one that failed.
#pragma once

namespace companion {

inline constexpr int kRunOk = 0;           // done: read, programmed and verified, or the pager holds the file
inline constexpr int kRunDiffers = 1;      // verify: the pager differs from the file
inline constexpr int kRunUsage = 2;        // a usage error or an unreadable file: nothing sent
inline constexpr int kRunFailed = 3;       // the port, the link, the pager or the file failed
inline constexpr int kRunStopped = 4;      // stopped at a question not named in --accept; nothing written
inline constexpr int kRunRefused = 5;      // a check refused the run (language, services, a serial seen)
inline constexpr int kRunInterrupted = 130;  // Ctrl+C (or SIGTERM), as Esc on the screen

struct RunStatusRow {
  int status;
  const char* word;     // the "result" of the run's last JSON event
  const char* meaning;  // for the help texts
};

inline constexpr RunStatusRow kRunStatuses[] = {
    {kRunOk, "ok", "done: read and saved, programmed and verified, or the pager holds the file"},
    {kRunDiffers, "differs", "verify: the pager differs from the file"},
    {kRunUsage, "usage", "a usage error or a file that cannot be read; nothing was sent to the adaptor"},
    {kRunFailed, "failed", "the port, the adaptor, the pager or a file failed"},
    {kRunStopped, "stopped", "stopped at a question not named in --accept"},
    {kRunRefused, "refused", "a check refused the pager (language, services, serial already done)"},
    {kRunInterrupted, "interrupted", "ended by Ctrl+C, as Esc ends it on the screen"},
};

// The word of a status ("failed" for one not in the table).
inline const char* RunStatusWord(int status) {
  for (const RunStatusRow& row : kRunStatuses)
    if (row.status == status) return row.word;
  return "failed";
}

}  // namespace companion
