// The kit's key reader. Every key the program reads goes through here: first the TypeAheadQueue
// (keys the program stuffed), then the keyboard. Keys from the keyboard pass the global keys (an
// action, then delivered or swallowed, possibly as another key) and the help key (F1: runs the help
// handler, see help.h). Keys from the queue are delivered as they are: the program put them there
// after it had seen them once, and without a screen update between them. Every wait at the
// keyboard shows the screen first and sleeps in the terminal's poll, calling the idle routine
// between polls; there is no busy waiting.
#pragma once
#include <functional>
#include <vector>

#include "kit/keys.h"

namespace kit {

// Keys stuffed by the program, read before the keyboard, oldest first.
class KeyQueue {
 public:
  static constexpr int kCapacity = 64;
  // Appends a key; a key that does not fit is dropped (false).
  bool Push(Key key);
  // Takes the oldest key; kNoKey when empty.
  Key Pop();
  int Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  void Clear() { head_ = count_ = 0; }

 private:
  Key keys_[kCapacity] = {};
  int head_ = 0;
  int count_ = 0;
};

extern KeyQueue TypeAheadQueue;

// Whether Esc leaves menus, forms and prompts (read by them; the key reader delivers Esc either way).
extern bool EscSwitch;

// "Clock ticks" of the PC timer (18.2 a second) in milliseconds: 90 ticks are 4945 ms.
constexpr int TicksToMs(int ticks) { return ticks * 10000 / 182; }

using KeyAction = std::function<void()>;

// Installs a global key, replacing an earlier one for the same key: when the key comes from the
// keyboard the action runs (an empty action does nothing); then, if deliver, the reader returns
// deliverAs (or the key itself when deliverAs is kNoKey), else it goes on waiting. While an action
// runs its own key is not acted on again.
void SetGlobalKey(Key key, KeyAction action, bool deliver, Key deliverAs = kNoKey);
// A substitution: key is delivered as deliverAs, nothing else happens.
inline void SetKeySubstitution(Key key, Key deliverAs) { SetGlobalKey(key, KeyAction{}, true, deliverAs); }
void RemoveGlobalKey(Key key);
void ClearGlobalKeys();
// The whole list of global keys, for a window that runs with a list of its own: TakeGlobalKeys
// hands the list over and leaves none installed; PutGlobalKeys replaces the list by a saved one.
struct GlobalKeyEntry {
  Key key = kNoKey;
  KeyAction action{};
  bool deliver = true;
  Key deliverAs = kNoKey;
};
using GlobalKeyList = std::vector<GlobalKeyEntry>;
GlobalKeyList TakeGlobalKeys();
void PutGlobalKeys(GlobalKeyList list);
// Runs the action of the global key installed for key, whether the global keys are on or put aside
// (a window that serves its keys itself may still offer one of the program's); nothing when none is
// installed, or while that key's action is running already. True when an action ran.
bool RunGlobalKeyAction(Key key);
// Puts every global key aside (off) or back (on); the help viewer runs with them off.
void SetGlobalKeysEnabled(bool on);
bool GlobalKeysEnabled();

// The routine called while the reader waits for a key: before each wait and whenever the wait
// wakes (a signal, a resize). While watching() says so (it has something to watch that will not
// wake the wait) the wait also wakes every 50 ms to call it; otherwise it sleeps until a key or a
// signal. The routine may block for up to ~200 ms; an empty routine removes it.
void SetIdleRoutine(std::function<void()> routine, std::function<bool()> watching = {});

// Waits for a key without a time-out.
Key GetKey();
// Waits for a key at most timeoutMs (< 0: no limit); kNoKey when the time ran out. discardTyped
// first throws away keys already typed at the keyboard (not those of the TypeAheadQueue). Time
// spent in the help handler or in a global key's action does not count: the wait starts again.
Key WaitKey(int timeoutMs, bool discardTyped = false);
// Whether a key is ready for GetKey: in the TypeAheadQueue or typed at the keyboard.
bool KeyReady();

// The keyboard buffer itself, past the queue, global keys and help key (the BIOS level).
bool KeyboardKeyWaiting();
Key TakeKeyboardKey();  // the waiting key, kNoKey when none; never waits
void DiscardTypedKeys();
// Waits for a keyboard key and returns it raw: no queue, no global keys, no help key, no idle routine.
// Returns kNoKey only when its wait was cut short (a signal) and the cancel test says to give up.
Key ReadKeyDirect();
// What a direct read asks when its wait is cut short: true ends the read (the program's
// termination signals). nullptr: the read waits on.
void SetDirectReadCancel(bool (*cancel)());

}  // namespace kit
