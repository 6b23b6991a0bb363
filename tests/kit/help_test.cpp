/*
 * Checks the stack of help categories and its tie to the windows. A push saves the current
 * category and sets a new one, and a pop brings the saved one back. A window also records what was
 * pushed while it was active, so closing or activating windows can restore it. The tests build on
 * this shared state step by step, so their calls cannot be reordered.
 */
#include <gtest/gtest.h>

#include "kit/help.h"
#include "kit/kit_error.h"
#include "kit/window.h"
#include "kit_fixture.h"

namespace {

using namespace kit;

class HelpTest : public KitTest {};

TEST_F(HelpTest, StackHoldsTwentyAndRefusesBeyondItsEnds) {
  HelpCategory = 7;
  for (int i = 1; i <= kHelpStackCapacity; ++i) ASSERT_EQ(PushHelpCategory(static_cast<std::uint16_t>(100 + i)), 1);
  EXPECT_EQ(HelpStackDepth(), kHelpStackCapacity);
  EXPECT_EQ(PushHelpCategory(999), 0);
  EXPECT_EQ(LastError(), ErrorCode::kHelpStackOverflow);
  EXPECT_EQ(HelpCategory, 120);
  EXPECT_EQ(HelpStackDepth(), kHelpStackCapacity);
  EXPECT_EQ(HelpStackEntry(0), 7);

  // The pops give back 119 down to 101. The 20th, after the loop, returns the 7 that was current
  // before the first push.
  for (int i = kHelpStackCapacity - 1; i >= 1; --i) {
    ASSERT_EQ(PopHelpCategory(), 1);
    EXPECT_EQ(HelpCategory, 100 + i);
  }
  ASSERT_EQ(PopHelpCategory(), 1);
  EXPECT_EQ(HelpCategory, 7);
  // Clears the overflow error, so the underflow below is known to be new.
  SetError(ErrorCode::kNoError);
  EXPECT_EQ(PopHelpCategory(), 0);
  EXPECT_EQ(LastError(), ErrorCode::kHelpStackUnderflow);
  EXPECT_EQ(HelpCategory, 7);
  EXPECT_EQ(HelpStackDepth(), 0);
}

TEST_F(HelpTest, AWindowGetsItsPushedCategoryBackWhenItIsActiveAgain) {
  WindowHandle backdrop = OpenWindow(0, 0, 24, 79, kBoxSingle, 0x74, 0x70);
  PushHelpCategory(1);
  WindowHandle welcome = OpenWindow(5, 10, 19, 78, kBoxNone, 0x70, 0x71);
  PushHelpCategory(2);
  EXPECT_EQ(WindowHelpCategory(backdrop), 1);
  EXPECT_EQ(WindowHelpCategory(welcome), 2);

  OpenWindow(7, 24, 16, 50, kBoxSingle, 0x1F, 0x17);  // a menu: follows its bar, records nothing
  SetHelpCategory(16);
  OpenWindow(10, 30, 12, 50, kBoxSingle, 0x5F, 0x5E);  // a prompt pushes its own
  PushHelpCategory(52);
  PopHelpCategory();
  // The pop returns 16 although it was set and not pushed, because a push saves whatever is
  // current.
  EXPECT_EQ(HelpCategory, 16);
  CloseWindow();
  EXPECT_EQ(HelpCategory, 16);  // the menu window has no recorded category
  CloseWindow();
  EXPECT_EQ(HelpCategory, 2);  // the welcome window is active again

  ASSERT_EQ(ActivateWindow(backdrop), 1);
  EXPECT_EQ(HelpCategory, 1);
  ASSERT_EQ(ActivateWindow(welcome), 1);
  EXPECT_EQ(HelpCategory, 2);
}

TEST_F(HelpTest, PushWithoutAWindowOnlyChangesTheCategory) {
  ASSERT_EQ(PushHelpCategory(5), 1);
  EXPECT_EQ(HelpCategory, 5);
  WindowHandle w = OpenWindow(1, 1, 5, 5, kBoxSingle, 7, 7);
  EXPECT_EQ(WindowHelpCategory(w), 0);
}

}  // namespace
