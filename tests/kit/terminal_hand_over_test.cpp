// Handing the terminal to another program: the screen cleared in the given attribute (the real
// terminal too) before the program's line, and everything as it was once the program is done.
#include "kit/terminal_hand_over.h"

#include <stdexcept>
#include <string>

#include "kit/screen.h"
#include "kit/window.h"
#include "tests/kit/kit_fixture.h"

namespace {

using HandOverTest = KitTest;

TEST_F(HandOverTest, TheScreenIsClearedForTheProgramAndComesBackAfterIt) {
  ASSERT_NE(kit::OpenWindow(2, 2, 6, 30, kit::kBoxSingle, 0x1F, 0x1E), 0);
  kit::WindowPrintAt(1, 1, 0x1E, "kept");
  kit::SetCursorVisible(false);
  const std::string before = Row(4);

  bool ran = false;
  testing::internal::CaptureStdout();
  kit::HandTerminalOver(0x07, "Type EXIT to return....\n", [&] {
    ran = true;
    EXPECT_TRUE(term_.Suspended());
    EXPECT_EQ(term_.SuspendedClearCount(), 1);  // before the program's line and the program
    EXPECT_EQ(term_.SuspendedClearAttr(), 0x07);
    EXPECT_TRUE(term_.CursorShown());
    EXPECT_EQ(kit::ScreenCell(4, 4).ch, ' ');
    EXPECT_EQ(kit::ScreenCell(4, 4).attr, 0x07);
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Type EXIT to return....\n");
  EXPECT_TRUE(ran);
  EXPECT_FALSE(term_.Suspended());
  EXPECT_EQ(Row(4), before);
  EXPECT_EQ(Text(4, 4, 4), "kept");
  EXPECT_FALSE(term_.CursorShown());
}

TEST_F(HandOverTest, TheClearTakesTheAttributeGiven) {
  testing::internal::CaptureStdout();
  kit::HandTerminalOver(0x1E, "", [] {});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(term_.SuspendedClearCount(), 1);
  EXPECT_EQ(term_.SuspendedClearAttr(), 0x1E);
}

TEST_F(HandOverTest, TheTerminalIsTakenBackWhenTheProgramsRunThrows) {
  ASSERT_NE(kit::OpenWindow(0, 0, 4, 20, kit::kBoxSingle, 0x4F, 0x4F), 0);
  kit::WindowPrintAt(0, 0, 0x4F, "title");
  testing::internal::CaptureStdout();
  EXPECT_THROW(kit::HandTerminalOver(0x07, "", [] { throw std::runtime_error("gone"); }), std::runtime_error);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(term_.Suspended());
  EXPECT_EQ(Text(1, 1, 5), "title");
}

}  // namespace
