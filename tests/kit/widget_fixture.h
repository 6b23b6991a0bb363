// A kit on the headless terminal in virtual time, reset before and after every test.
#pragma once
#include <gtest/gtest.h>

#include "host/clock.h"
#include "kit/headless_terminal.h"
#include "kit/terminal.h"

namespace kit_widgets_test {

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetClock(&clock_);
    kit::Init(term_);
    kit::ResetKitState();
  }
  void TearDown() override {
    kit::ResetKitState();
    kit::Shutdown();
    host::SetClock(nullptr);
  }

  host::VirtualClock clock_;
  kit::HeadlessTerminal term_;
};

}  // namespace kit_widgets_test
