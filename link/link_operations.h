// The catalogue of the link's operations: every item of the Read and Prog menus, once. The menus
// take their items' texts and handlers from it, the link trace and the journal their operation
// names, zel830-tool its --what names, its usage lines and its help's lists of runs; a text that
// names an operation takes it from its row.
//
// A row's name says what the run reads or writes, so that the same name means the same bytes for
// every command: kProgramOptionsOp writes everything but the messages, the bytes that
// kReadAllButMessagesOp reads, and both are all-but-messages.
#pragma once
#include <cstddef>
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

// Whether two lists hold the same operations, each once, in any order: a command's own order of
// a menu's rows is still every row. Rows are told apart by their menu texts (each is its own), as
// the addresses of two rows do not compare in a constant expression under every build's options.
template <std::size_t N, std::size_t M>
constexpr bool SameOperations(const LinkOperation* const (&a)[N], const LinkOperation* const (&b)[M]) {
  if (N != M) return false;
  const auto same = [](const LinkOperation* x, const LinkOperation* y) {
    return std::string_view(x->menuText) == std::string_view(y->menuText);
  };
  for (const LinkOperation* op : b) {
    std::size_t inA = 0, inB = 0;
    for (const LinkOperation* other : a) inA += same(other, op) ? 1 : 0;
    for (const LinkOperation* other : b) inB += same(other, op) ? 1 : 0;
    if (inA != 1 || inB != 1) return false;
  }
  return true;
}

}  // namespace zlink
