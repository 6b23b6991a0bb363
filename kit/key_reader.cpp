#include "kit/key_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "host/clock.h"
#include "kit/help.h"
#include "kit/kit_state.h"
#include "kit/terminal.h"

namespace kit {

KeyQueue TypeAheadQueue;
bool EscSwitch = true;

namespace {

// Longest sleep in the terminal's poll between two calls of the idle routine while it watches
// something.
constexpr int kIdleSliceMs = 50;

using GlobalKey = GlobalKeyEntry;

std::vector<GlobalKey> g_globals;
std::vector<Key> g_running;  // global keys whose action is running
bool g_globalsOn = true;
std::function<void()> g_idle;
std::function<bool()> g_idleWatching;
bool (*g_directCancel)() = nullptr;
Key g_waiting = kNoKey;  // a keyboard key seen by KeyboardKeyWaiting and not yet taken

// One read from the terminal. Without a terminal there is nothing to type: a timed read lets its
// time pass, a read without limit is a fault of the program.
Key TerminalRead(int timeoutMs, bool endless) {
  Terminal* t = CurrentTerminal();
  if (t) return t->ReadKey(timeoutMs, endless);
  if (timeoutMs < 0) {
    std::fputs("kit: waiting for a key without a terminal\n", stderr);
    std::abort();
  }
  host::TheClock().SleepMs(timeoutMs);
  return kNoKey;
}

// A key from the keyboard before the deadline (-1: none), the idle routine running in between.
Key WaitKeyboard(std::int64_t deadline) {
  host::Clock& clock = host::TheClock();
  for (;;) {
    if (g_waiting != kNoKey) return std::exchange(g_waiting, kNoKey);
    if (g_idle) g_idle();
    std::int64_t now = clock.NowMs();
    if (deadline >= 0 && now >= deadline) return TerminalRead(0, false);
    int slice = deadline < 0 ? -1 : static_cast<int>(deadline - now);
    // Only while the idle routine watches something does the wait wake up to call it; otherwise
    // it sleeps until a key or a signal.
    if (g_idle && g_idleWatching && g_idleWatching()) slice = slice < 0 ? kIdleSliceMs : std::min(slice, kIdleSliceMs);
    Key k = TerminalRead(slice, deadline < 0);
    if (k != kNoKey) return k;
  }
}

// What a keyboard key does: a global key's action, the help key's handler. Returns the key to
// deliver, or kNoKey when the key was used up.
bool Running(Key key) { return std::find(g_running.begin(), g_running.end(), key) != g_running.end(); }

// Runs a global key's action with the key marked running, so that the action is not re-entered.
void RunAction(Key key, const KeyAction& action) {
  if (!action) return;
  g_running.push_back(key);
  struct Guard {
    Key k;
    ~Guard() {
      auto r = std::find(g_running.begin(), g_running.end(), k);
      if (r != g_running.end()) g_running.erase(r);
    }
  } guard{key};
  action();
}

Key Process(Key key) {
  if (g_globalsOn && !Running(key)) {
    auto it = std::find_if(g_globals.begin(), g_globals.end(), [&](const GlobalKey& g) { return g.key == key; });
    if (it != g_globals.end()) {
      GlobalKey global = *it;  // the action may change the table
      RunAction(key, global.action);
      if (!global.deliver) return kNoKey;
      return global.deliverAs != kNoKey ? global.deliverAs : key;
    }
  }
  if (key == HelpKey() && key != kNoKey && !HelpShowing()) {
    ShowHelp();
    return kNoKey;
  }
  return key;
}

}  // namespace

bool KeyQueue::Push(Key key) {
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

Key KeyQueue::Pop() {
  if (count_ == 0) return kNoKey;
  Key k = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return k;
}

namespace detail {
void ResetKeyReaderState() {
  TypeAheadQueue.Clear();
  EscSwitch = true;
  g_globals.clear();
  g_running.clear();
  g_globalsOn = true;
  g_idle = nullptr;
  g_idleWatching = nullptr;
  g_directCancel = nullptr;
  g_waiting = kNoKey;
}
}  // namespace detail

void SetGlobalKey(Key key, KeyAction action, bool deliver, Key deliverAs) {
  RemoveGlobalKey(key);
  g_globals.push_back(GlobalKey{key, std::move(action), deliver, deliverAs});
}

void RemoveGlobalKey(Key key) {
  std::erase_if(g_globals, [&](const GlobalKey& g) { return g.key == key; });
}

void ClearGlobalKeys() { g_globals.clear(); }

GlobalKeyList TakeGlobalKeys() { return std::exchange(g_globals, GlobalKeyList{}); }

void PutGlobalKeys(GlobalKeyList list) { g_globals = std::move(list); }
bool RunGlobalKeyAction(Key key) {
  if (Running(key)) return false;
  auto it = std::find_if(g_globals.begin(), g_globals.end(), [&](const GlobalKey& g) { return g.key == key; });
  if (it == g_globals.end() || !it->action) return false;
  const KeyAction action = it->action;  // the action may change the table
  RunAction(key, action);
  return true;
}

void SetGlobalKeysEnabled(bool on) { g_globalsOn = on; }
bool GlobalKeysEnabled() { return g_globalsOn; }

void SetIdleRoutine(std::function<void()> routine, std::function<bool()> watching) {
  g_idle = std::move(routine);
  g_idleWatching = g_idle ? std::move(watching) : nullptr;
}

Key GetKey() { return WaitKey(-1, false); }

Key WaitKey(int timeoutMs, bool discardTyped) {
  if (discardTyped) DiscardTypedKeys();
  host::Clock& clock = host::TheClock();
  for (;;) {
    if (!TypeAheadQueue.Empty()) return TypeAheadQueue.Pop();
    // Queued keys are taken without a screen update between them: the screen is brought up to
    // date once, when the reader is about to wait at the keyboard.
    Refresh();
    std::int64_t deadline = timeoutMs < 0 ? -1 : clock.NowMs() + timeoutMs;
    Key key = WaitKeyboard(deadline);
    if (key == kNoKey) return kNoKey;
    Key delivered = Process(key);
    if (delivered != kNoKey) return delivered;
  }
}

bool KeyReady() { return !TypeAheadQueue.Empty() || KeyboardKeyWaiting(); }

bool KeyboardKeyWaiting() {
  Refresh();
  if (g_waiting == kNoKey) g_waiting = TerminalRead(0, false);
  return g_waiting != kNoKey;
}

Key TakeKeyboardKey() {
  if (!KeyboardKeyWaiting()) return kNoKey;
  return std::exchange(g_waiting, kNoKey);
}

void DiscardTypedKeys() {
  g_waiting = kNoKey;
  if (Terminal* t = CurrentTerminal()) t->DiscardTyped();
}

Key ReadKeyDirect() {
  Refresh();
  if (g_waiting != kNoKey) return std::exchange(g_waiting, kNoKey);
  for (;;) {
    Key k = TerminalRead(-1, true);
    if (k != kNoKey) return k;
    if (g_directCancel && g_directCancel()) return kNoKey;
  }
}

void SetDirectReadCancel(bool (*cancel)()) { g_directCancel = cancel; }

}  // namespace kit
