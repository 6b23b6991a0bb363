// Every kit test runs on a fresh kit, a headless terminal and virtual time.
#pragma once
#include <gtest/gtest.h>

#include "host/clock.h"
#include "kit/headless_terminal.h"
#include "kit/terminal.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetClock(&clock_);
    kit::ResetKitState();
    kit::Init(term_);
  }
  void TearDown() override {
    kit::Shutdown();
    kit::ResetKitState();
    host::SetClock(nullptr);
  }
  // What the terminal shows, after a refresh.
  std::string Row(int row) {
    kit::Refresh();
    return term_.RowBytes(row);
  }
  std::string Text(int row, int col, int len) {
    kit::Refresh();
    return term_.TextAt(row, col, len);
  }
  std::uint8_t Attr(int row, int col) {
    kit::Refresh();
    return term_.AttrAt(row, col);
  }

  host::VirtualClock clock_;
  kit::HeadlessTerminal term_;
};
