/*
 * Drives the kit's key reading from a scripted terminal and a clock the tests can move, so that
 * waits of seconds are checked to the millisecond. A normal read takes keys queued by the program
 * first, as they are; typed keys pass through substitutions, global keys and the help key before
 * the caller gets them. Direct reads and looks into the keyboard buffer go past all of that. Reads
 * nested in a global key's action or a help handler take their keys from the same script as the
 * outer read, so the order of pushed keys decides who gets which.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kit/help.h"
#include "kit/key_reader.h"
#include "kit/window.h"
#include "kit_fixture.h"
#include "tests/common/scratch_dir.h"
#include "tests/kit/help_file_fixture.h"

namespace {

using namespace kit;

class KeyReaderTest : public KitTest {
 protected:
  // A help file whose categories 1, 17 and 42 name themselves on their second line.
  void UseHelpFile() {
    std::vector<help_test::HelpCategoryText> categories;
    for (int n : {1, 17, 42})
      categories.push_back({static_cast<std::uint16_t>(n), "C" + std::to_string(n), "\n  Help category " + std::to_string(n) + "\n"});
    help_test::WriteFile(scratch_.Path() + "/T.HLP", help_test::HelpFileBytes(categories));
    SetHelpFiles({scratch_.Path() + "/T.HLP"});
  }
  test_common::ScratchCwd scratch_{"zel_keys"};
};

TEST_F(KeyReaderTest, TypeAheadComesFirstInOrderAndDropsWhatDoesNotFit) {
  // Typed before anything is queued, kEsc must still come last.
  term_.PushKey(kEsc);
  int accepted = 0;
  // Six more pushes than fit: a refused one returns false and its key is lost, while the keys
  // accepted before it keep their order.
  for (int i = 1; i <= KeyQueue::kCapacity + 6; ++i) accepted += TypeAheadQueue.Push(0x1000 + i) ? 1 : 0;
  EXPECT_EQ(accepted, KeyQueue::kCapacity);
  EXPECT_GE(KeyQueue::kCapacity, 64);
  for (int i = 1; i <= KeyQueue::kCapacity; ++i) ASSERT_EQ(GetKey(), 0x1000 + i);
  EXPECT_EQ(GetKey(), kEsc);
  // The ring wraps: a second round keeps its order too.
  for (int i = 0; i < 10; ++i) TypeAheadQueue.Push(kF1 + i);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(TypeAheadQueue.Pop(), kF1 + i);
  EXPECT_EQ(TypeAheadQueue.Pop(), kNoKey);
}

TEST_F(KeyReaderTest, SubstitutionDeliversTheReplacementForTypedKeysOnly) {
  SetKeySubstitution(kCtrlY, kCtrlU);
  term_.PushKeys({kCtrlY, 'a'});
  EXPECT_EQ(GetKey(), kCtrlU);
  EXPECT_EQ(GetKey(), 'a');
  TypeAheadQueue.Push(kCtrlY);  // the program's own keys pass as they are
  EXPECT_EQ(GetKey(), kCtrlY);
}

TEST_F(KeyReaderTest, GlobalKeyRunsItsActionAndIsDeliveredOrSwallowed) {
  int shells = 0, others = 0;
  // The third argument decides whether the key still reaches the caller after its action. F10
  // does; for F9 the same GetKey call goes on to the next key.
  SetGlobalKey(kF10, [&] { ++shells; }, true);
  SetGlobalKey(kF9, [&] { ++others; }, false);
  term_.PushKeys({kF10, kF9, 'x'});
  EXPECT_EQ(GetKey(), kF10);
  EXPECT_EQ(shells, 1);
  EXPECT_EQ(GetKey(), 'x');  // F9 ran its action and was not delivered
  EXPECT_EQ(others, 1);

  // While global keys are off, F9 comes through as an ordinary key although it was registered to
  // be swallowed.
  SetGlobalKeysEnabled(false);
  term_.PushKeys({kF9});
  EXPECT_EQ(GetKey(), kF9);
  EXPECT_EQ(others, 1);
  SetGlobalKeysEnabled(true);
  RemoveGlobalKey(kF9);
  term_.PushKeys({kF9});
  EXPECT_EQ(GetKey(), kF9);
  EXPECT_EQ(others, 1);
}

TEST_F(KeyReaderTest, AWindowCanRunWithAGlobalKeyListOfItsOwn) {
  int shells = 0;
  SetGlobalKey(kF10, [&] { ++shells; }, true);
  SetKeySubstitution(kCtrlY, kCtrlU);
  // Taking the list leaves none in force. Its size is 2 because the F10 action and the Ctrl-Y
  // substitution are entries of the same list.
  GlobalKeyList saved = TakeGlobalKeys();
  EXPECT_EQ(saved.size(), 2u);
  SetGlobalKey(kF9, {}, true, kEnter);
  term_.PushKeys({kF10, kCtrlY, kF9});
  EXPECT_EQ(GetKey(), kF10);
  EXPECT_EQ(GetKey(), kCtrlY);
  EXPECT_EQ(GetKey(), kEnter);
  EXPECT_EQ(shells, 0);
  // Putting the list back replaces the one made meanwhile instead of adding to it: below, F9 is
  // itself again and no longer Enter.
  PutGlobalKeys(std::move(saved));
  term_.PushKeys({kF10, kCtrlY, kF9});
  EXPECT_EQ(GetKey(), kF10);
  EXPECT_EQ(GetKey(), kCtrlU);
  EXPECT_EQ(GetKey(), kF9);
  EXPECT_EQ(shells, 1);
}

TEST_F(KeyReaderTest, GlobalKeyActionReadingItsOwnKeyDoesNotRecurse) {
  int runs = 0;
  Key inner = kNoKey;
  SetGlobalKey(kF10, [&] {
    ++runs;
    inner = GetKey();
  }, true);
  // The first F10 starts the action, whose own GetKey takes the second as a plain key; the outer
  // GetKey then delivers the first.
  term_.PushKeys({kF10, kF10});
  EXPECT_EQ(GetKey(), kF10);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(inner, kF10);
}

TEST_F(KeyReaderTest, HelpKeyRunsTheHandlerWithTheCurrentCategory) {
  std::vector<int> shown;
  Key insideHelp = kNoKey;
  SetHelpHandler([&](std::uint16_t category) {
    shown.push_back(category);
    EXPECT_TRUE(HelpShowing());
    insideHelp = GetKey();  // F1 inside help is an ordinary key
  });
  HelpCategory = 52;
  // The first F1 opens help and is not delivered, the second is read by the handler, and 'x' is
  // left for the caller.
  term_.PushKeys({kF1, kF1, 'x'});
  EXPECT_EQ(GetKey(), 'x');
  EXPECT_EQ(shown, std::vector<int>{52});
  EXPECT_EQ(insideHelp, kF1);
  EXPECT_FALSE(HelpShowing());
}

TEST_F(KeyReaderTest, HelpRunsWithoutGlobalKeysAndWithEscOnAndLeavesThemAsTheyWere) {
  int shells = 0;
  SetGlobalKey(kF10, [&] { ++shells; }, true);
  SetGlobalKey(kEsc, {}, true, kCtrlEnter);  // as an editor has it
  EscSwitch = false;
  HelpCategory = 58;
  std::vector<Key> inside;
  SetHelpHandler([&](std::uint16_t) {
    EXPECT_TRUE(EscSwitch);
    inside.push_back(GetKey());
    inside.push_back(GetKey());
    HelpCategory = 99;  // a cross-reference followed
  });
  // Help's two reads get F10 and the first Esc unchanged. The last Esc is read after help, when
  // the program's own list holds again and turns it into Ctrl-Enter.
  term_.PushKeys({kF1, kF10, kEsc, kEsc});
  EXPECT_EQ(GetKey(), kCtrlEnter);
  EXPECT_EQ(inside, (std::vector<Key>{kF10, kEsc}));
  EXPECT_EQ(shells, 0);
  EXPECT_FALSE(EscSwitch);
  EXPECT_TRUE(GlobalKeysEnabled());
  EXPECT_EQ(HelpCategory, 58);
}

TEST_F(KeyReaderTest, DefaultHelpFallsBackOnTheStackAndUsesTheHelpLook) {
  UseHelpFile();
  // With category 0 current, help passes over the 0 on top of the stack and shows 1; a current
  // category of 17 wins over the stack.
  PushHelpCategory(1);
  PushHelpCategory(0);
  SetHelpAttributes(0x21, 0x20, 0x24, 0x1A);
  int opened = 0;
  SetHelpOpenRoutine([&] {
    ++opened;
    MoveWindow(2, 8);
  });
  struct Case {
    std::uint16_t category;
    const char* text;
  };
  const Case cases[] = {{0, "Help category 1"}, {17, "Help category 17"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HelpCategory = c.category;
    std::string seen;
    std::uint8_t border = 0, text = 0;
    // The callback refers to locals of this round, so each round must install its own before it
    // presses F1. The test on seen lets it feed keys only once: help ignores 'q', Esc closes it
    // and 'x' goes to the caller.
    term_.SetOnScriptEmpty([&](HeadlessTerminal& t) {
      if (!seen.empty()) return;
      seen = t.Dump();
      border = t.AttrAt(2, 8);
      // The window at (2, 8) has its text from (3, 9). The category's text opens with an empty
      // line and two blanks, which puts the H of "Help" at (4, 11).
      text = t.AttrAt(4, 11);
      t.PushKeys({'q', kEsc, 'x'});
    });
    term_.PushKey(kF1);
    EXPECT_EQ(GetKey(), 'x');
    EXPECT_NE(seen.find(c.text), std::string::npos) << seen;
    EXPECT_EQ(border, 0x21);
    EXPECT_EQ(text, 0x20);
  }
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(HelpCategoryToShow(), 17);
  HelpCategory = 0;
  PopHelpCategory();
  PopHelpCategory();
  EXPECT_EQ(HelpCategoryToShow(), 0);
}

TEST_F(KeyReaderTest, DefaultHelpShowsTheCategoryUntilEsc) {
  UseHelpFile();
  const ScreenCopy before = SaveScreen();
  HelpCategory = 42;
  std::string seen;
  term_.SetOnScriptEmpty([&](HeadlessTerminal& t) {
    if (!seen.empty()) return;
    seen = t.Dump();
    t.PushKeys({'q', kEsc, 'x'});
  });
  term_.PushKey(kF1);
  EXPECT_EQ(GetKey(), 'x');
  EXPECT_NE(seen.find("Help category 42"), std::string::npos) << seen;
  EXPECT_EQ(ActiveWindow(), 0);
  EXPECT_EQ(SaveScreen(), before);
}

TEST_F(KeyReaderTest, WaitTimesOutOnTheClockWithoutSpinning) {
  // 90 ticks at 18.2 a second make 4.945 seconds.
  EXPECT_EQ(TicksToMs(90), 4945);
  int idles = 0;
  SetIdleRoutine([&] { ++idles; });
  EXPECT_EQ(WaitKey(TicksToMs(90)), kNoKey);
  EXPECT_EQ(clock_.NowMs(), 4945);
  EXPECT_GE(idles, 2);
  EXPECT_LE(idles, 4945 / 50 + 2);  // one call per poll slice, not a spin

  term_.PushPause(1000);
  term_.PushKey('a');
  EXPECT_EQ(WaitKey(4945), 'a');
  EXPECT_EQ(clock_.NowMs(), 5945);

  // The pause outlasts the wait, which ends at 10890 without a key. The 1055 ms left of the pause
  // still have to pass, so 'b' arrives at 11945.
  term_.PushPause(6000);
  term_.PushKey('b');
  EXPECT_EQ(WaitKey(4945), kNoKey);
  EXPECT_EQ(clock_.NowMs(), 5945 + 4945);
  EXPECT_EQ(GetKey(), 'b');
  EXPECT_EQ(clock_.NowMs(), 5945 + 6000);
}

// While the idle routine watches nothing, a wait sleeps until its key: one read of the terminal,
// however long it takes; while it watches, the wait wakes every slice to call it.
TEST_F(KeyReaderTest, TheIdleRoutineWakesTheWaitOnlyWhileItWatchesSomething) {
  int idles = 0;
  bool watching = false;
  SetIdleRoutine([&] { ++idles; }, [&] { return watching; });
  struct Case {
    bool watching;
    int minReads, maxReads;
  };
  // 10000 ms hold 200 slices of 50 ms, so the watching case may make 200 to 202 reads and the
  // other no more than 2.
  const Case cases[] = {{false, 1, 2}, {true, 10000 / 50, 10000 / 50 + 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watching);
    watching = c.watching;
    idles = 0;
    const int reads = term_.ReadCount();
    const std::int64_t start = clock_.NowMs();
    term_.PushPause(10000);
    term_.PushKey('a');
    EXPECT_EQ(GetKey(), 'a');
    EXPECT_EQ(clock_.NowMs() - start, 10000);
    EXPECT_GE(term_.ReadCount() - reads, c.minReads);
    EXPECT_LE(term_.ReadCount() - reads, c.maxReads);
    EXPECT_GE(idles, 1);  // called before the wait and at each wake-up
    EXPECT_LE(idles, c.maxReads);
  }
  // A timed wait that watches nothing also sleeps in one piece.
  watching = false;
  const int reads = term_.ReadCount();
  EXPECT_EQ(WaitKey(TicksToMs(90)), kNoKey);
  EXPECT_LE(term_.ReadCount() - reads, 2);
}

// Keys the program queued are taken one after another without showing the screen in between;
// the screen is shown once, when the reader waits at the keyboard.
TEST_F(KeyReaderTest, QueuedKeysAreTakenWithoutAScreenUpdateBetweenThem) {
  OpenWindow(5, 5, 10, 30, kBoxSingle, 0x1F, 0x17);
  const int presents = term_.PresentCount();
  for (Key k : {'a', 'b', 'c'}) TypeAheadQueue.Push(k);
  std::string typed;
  for (int i = 0; i < 3; ++i) {
    typed += static_cast<char>(GetKey() & 0xFF);
    // Writes all the keys so far, so the three rounds put "a", "ab" and "abc" side by side: the
    // "aababc" checked at the end.
    WindowWrite(typed);
  }
  EXPECT_EQ(typed, "abc");
  EXPECT_EQ(term_.PresentCount(), presents);
  term_.PushKey('d');
  EXPECT_EQ(GetKey(), 'd');
  EXPECT_EQ(term_.PresentCount(), presents + 1);
  EXPECT_EQ(term_.TextAt(6, 6, 6), "aababc");
}

TEST_F(KeyReaderTest, TimeInHelpDoesNotCountAgainstTheWait) {
  // The handler's 3000 ms pass on the clock but not on the limit, so the wait still lasts its full
  // 4945 ms and ends at 7945.
  SetHelpHandler([&](std::uint16_t) { clock_.Advance(3000); });
  term_.PushKey(kF1);
  EXPECT_EQ(WaitKey(4945), kNoKey);
  EXPECT_EQ(clock_.NowMs(), 3000 + 4945);
}

TEST_F(KeyReaderTest, DiscardThrowsAwayTypedKeysButNotTheQueue) {
  term_.PushKeys({'a', 'b'});
  term_.PushPause(10);
  term_.PushKey('c');
  // 'a' and 'b' are already typed when the wait starts and are thrown away; 'c' comes after the
  // pause and counts as a new key.
  EXPECT_EQ(WaitKey(5000, true), 'c');

  term_.PushKey('a');
  TypeAheadQueue.Push('q');
  EXPECT_EQ(WaitKey(100, true), 'q');
  // The empty script shows that the typed 'a' was thrown away even though the queue supplied the
  // answer.
  EXPECT_EQ(term_.ScriptLength(), 0);
}

TEST_F(KeyReaderTest, KeyboardBufferIsReadPastQueueAndGlobalKeys) {
  EXPECT_FALSE(KeyboardKeyWaiting());
  EXPECT_EQ(TakeKeyboardKey(), kNoKey);
  EXPECT_EQ(clock_.NowMs(), 0);  // a look, not a wait

  SetKeySubstitution(kEsc, kCtrlEnter);
  TypeAheadQueue.Push('q');
  term_.PushKeys({kEsc, kF10});
  EXPECT_TRUE(KeyboardKeyWaiting());
  EXPECT_TRUE(KeyboardKeyWaiting());  // looking twice keeps the key
  // Esc arrives as itself, without its substitution, and ahead of the queued 'q', which stays for
  // GetKey.
  EXPECT_EQ(TakeKeyboardKey(), kEsc);
  EXPECT_EQ(TypeAheadQueue.Count(), 1);
  EXPECT_TRUE(KeyReady());
  EXPECT_EQ(GetKey(), 'q');
  EXPECT_EQ(GetKey(), kF10);
}

TEST_F(KeyReaderTest, DirectReadBypassesQueueGlobalKeysAndHelp) {
  int helps = 0;
  SetHelpHandler([&](std::uint16_t) { ++helps; });
  SetKeySubstitution(kCtrlY, kCtrlU);
  TypeAheadQueue.Push('q');
  term_.PushKeys({kF1, kCtrlY, 'y'});
  EXPECT_EQ(ReadKeyDirect(), kF1);
  EXPECT_EQ(ReadKeyDirect(), kCtrlY);
  EXPECT_EQ(ReadKeyDirect(), 'y');
  EXPECT_EQ(helps, 0);
  EXPECT_EQ(TypeAheadQueue.Count(), 1);
}

namespace {
bool g_endRequested = false;
}  // namespace

TEST_F(KeyReaderTest, DirectReadCutShortGivesUpOnlyWhenTheCancelTestSaysSo) {
  // Without a cancel test a wait cut short (the pause) is waited through.
  term_.PushPause(50);
  term_.PushKeys({'a'});
  EXPECT_EQ(ReadKeyDirect(), 'a');
  SetDirectReadCancel([] { return g_endRequested; });
  g_endRequested = false;
  term_.PushPause(50);
  term_.PushKeys({'b'});
  EXPECT_EQ(ReadKeyDirect(), 'b');
  g_endRequested = true;
  term_.PushPause(50);
  term_.PushKeys({'c'});
  // The pause cuts the wait short and the cancel test says yes, so no key is returned; 'c' stays
  // in the script for the next read.
  EXPECT_EQ(ReadKeyDirect(), kNoKey);
  EXPECT_EQ(ReadKeyDirect(), 'c');  // a key that is there still comes
  // g_endRequested is still true, so 'd' can get through the pause only if the cancel test is
  // gone.
  ResetKitState();
  term_.PushPause(50);
  term_.PushKeys({'d'});
  EXPECT_EQ(ReadKeyDirect(), 'd');  // the reset dropped the cancel test
}

TEST_F(KeyReaderTest, WaitingWithoutLimitOnAnEmptyScriptEndsTheTest) {
  EXPECT_THROW(GetKey(), ScriptExhausted);
  int idles = 0;
  SetIdleRoutine([&] { ++idles; });  // sliced polls must not hide the end of the script
  EXPECT_THROW(GetKey(), ScriptExhausted);
  EXPECT_EQ(idles, 1);
}

TEST_F(KeyReaderTest, TheScreenIsShownBeforeEveryWait) {
  OpenWindow(5, 5, 10, 30, kBoxSingle, 0x1F, 0x17);
  WindowWrite("before the key");
  int presents = term_.PresentCount();
  term_.PushKey('x');
  GetKey();
  EXPECT_GT(term_.PresentCount(), presents);
  EXPECT_EQ(term_.TextAt(6, 6, 14), "before the key");
  EXPECT_EQ(term_.Cursor().row, 6);
  // The text starts at column 6, inside the border, and is 14 characters long, which leaves the
  // cursor at column 20.
  EXPECT_EQ(term_.Cursor().col, 20);
  presents = term_.PresentCount();
  term_.PushKey('y');
  GetKey();  // nothing changed: nothing sent
  EXPECT_EQ(term_.PresentCount(), presents);
}

TEST_F(KeyReaderTest, SuspendHandsTheTerminalBackAndResumeShowsTheScreenAgain) {
  int presents = term_.PresentCount();
  SuspendTerminal();
  EXPECT_TRUE(term_.Suspended());
  ResumeTerminal();
  EXPECT_FALSE(term_.Suspended());
  // Nothing was drawn in between, yet resuming must send the screen, since whatever had the
  // terminal meanwhile may have written over it.
  EXPECT_GT(term_.PresentCount(), presents);
  term_.SetCanShowUnicode(false);
  EXPECT_FALSE(DisplayCanShowNational());
  term_.SetCanShowUnicode(true);
  EXPECT_TRUE(DisplayCanShowNational());
  EXPECT_FALSE(DisplayIsMonochrome());
  term_.SetMonochrome(true);
  EXPECT_TRUE(DisplayIsMonochrome());
}

}  // namespace
