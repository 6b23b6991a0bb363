// The catalogue of the link's operations: every item of the Read and Prog menus, once. The menus
// take their items' texts and handlers from it, the link trace and the journal their operation
// names, zel830-tool its --what names.
//
// A row's name says what the run reads or writes, so that the same name means the same bytes for
// every command: "Program options & RIC func" writes everything but the messages, the bytes that
// "read All but Messages" reads, and both are all-but-messages.
#pragma once
#include <string_view>

#include "link/program_operations.h"
#include "link/read_operations.h"
#include "link/test_mode.h"

namespace zlink {

struct LinkOperation {
  const char* menuText;          // the menu item; the link trace's and the journal's operation
  const char* name;              // zel830-tool's --what: what the run reads or writes
  void (*run)(Session& s, const Port& port);
  bool numbered = false;         // the trace counts its runs ("Block Program pager 3")
};

//                                           menu text                      name                run
inline constexpr LinkOperation kReadEditableOp{"read Editable data",        "editable",         ReadEditableData};
inline constexpr LinkOperation kReadOptionsOp{"read Options",               "options",          ReadOptions};
inline constexpr LinkOperation kReadRicFuncOp{"read RIC func",              "ric",              ReadRicFunc};
inline constexpr LinkOperation kReadAllButMessagesOp{"read All but Messages", "all-but-messages", ReadAllButMessages};
inline constexpr LinkOperation kReadFullOp{"read Full ZEL",                 "full",             ReadFullPager};

inline constexpr LinkOperation kBlockProgramOp{"Block Program",             "block",            BlockProgram, true};
inline constexpr LinkOperation kProgramOptionsOp{"Program options & RIC func", "all-but-messages", ProgramOptionsAndRicFunc};
inline constexpr LinkOperation kProgramFullOp{"program Full ZEL",           "full",             ProgramFullPager};
inline constexpr LinkOperation kWipeOp{"Wipe messages",                     "wipe",             [](Session& s, const Port&) { WipeMessagesCommand(s); }};
inline constexpr LinkOperation kTestModeOp{"Test Mode Program",             "test-mode",        TestModeProgram};
inline constexpr LinkOperation kRestoreOp{"Restore ZEL",                    "restore",          RestorePager};

// The Read menu's items and the Prog menu's, in menu order.
inline constexpr const LinkOperation* kReadOperations[] = {&kReadEditableOp, &kReadOptionsOp, &kReadRicFuncOp,
                                                           &kReadAllButMessagesOp, &kReadFullOp};
inline constexpr const LinkOperation* kProgOperations[] = {&kBlockProgramOp, &kProgramOptionsOp, &kProgramFullOp,
                                                           &kWipeOp, &kTestModeOp, &kRestoreOp};

// The operation of that name among the rows, null when none has it.
template <std::size_t N>
constexpr const LinkOperation* FindOperation(const LinkOperation* const (&rows)[N], std::string_view name) {
  for (const LinkOperation* op : rows)
    if (name == op->name) return op;
  return nullptr;
}

}  // namespace zlink
