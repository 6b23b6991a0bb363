// The link against the adaptor model over the in-memory line, in virtual time, on a session of the
// test's own, with the kit on a headless terminal and the screen person given to the session, so
// that notices, error boxes and the block map can be read back.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/clock.h"
#include "image/pager_image.h"
#include "kit/headless_terminal.h"
#include "kit/screen.h"
#include "kit/terminal.h"
#include "kit/window.h"
#include "link/serial_driver.h"
#include "link/session.h"
#include "screens/block_map_window.h"
#include "screens/screen_person.h"
#include "sim/adaptor.h"
#include "sim/memory_line.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace linktest {

// A Read frame the adaptor received: offset and count.
struct ReadRequest {
  int offset;
  int count;
  friend bool operator==(const ReadRequest&, const ReadRequest&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const ReadRequest& r) {
  return os << "{" << r.offset << "," << r.count << "}";
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetClock(&clock_);
    kit::Init(terminal_);
    kit::ResetKitState();
    ui::ResetColourTable();
    ui::ResetDialogState();
    screens::ResetRunScreens();
    s.SetPerson(&person_);
    sim::Config config;
    config.require_break = true;  // every frame must start with the break pulse
    Plug(config, sim::PlausiblePager());
  }

  void TearDown() override {
    zlink::UseLine(s, nullptr);
    s.SetPerson(nullptr);
    screens::ResetBlockMapWindow();
    terminal_.SetOnScriptEmpty(nullptr);
    kit::ResetKitState();
    kit::Shutdown();
    host::SetClock(nullptr);
  }

  // A fresh adaptor with the pager in it on a fresh in-memory line.
  void Plug(const sim::Config& config, const sim::Eeprom& eeprom) {
    zlink::UseLine(s, nullptr);
    line_.reset();
    adaptor_ = std::make_unique<sim::Adaptor>(config, eeprom);
    line_ = std::make_unique<sim::MemoryLine>(*adaptor_, clock_);
    zlink::UseLine(s, line_.get());
  }
  // The session as the program starts it, for the next case of a table: made anew in place, so
  // that `s` names the new one.
  void NewSession() {
    std::destroy_at(&s);
    std::construct_at(&s);
  }

  // The Read frames the adaptor carried out, in order.
  std::vector<ReadRequest> ReadRequests() const {
    std::vector<ReadRequest> out;
    for (const sim::FrameRecord& r : adaptor_->Log()) {
      if (r.direction == sim::Direction::kToAdaptor && r.letter == sim::kReadLetter &&
          r.status == sim::FrameStatus::kDone) {
        out.push_back({r.offset, r.count});
      }
    }
    return out;
  }
  // Frames to the adaptor with a given letter (complete ones, pager there or not).
  int FramesWithLetter(std::uint8_t letter) const {
    int n = 0;
    for (const sim::FrameRecord& r : adaptor_->Log()) {
      if (r.direction == sim::Direction::kToAdaptor && r.letter == letter &&
          (r.status == sim::FrameStatus::kDone || r.status == sim::FrameStatus::kNoPager)) {
        ++n;
      }
    }
    return n;
  }

  // The whole screen as code page bytes, rows joined by '\n'.
  static std::string ScreenText() {
    std::string text;
    for (int r = 0; r < kit::kScreenRows; ++r) {
      for (int c = 0; c < kit::kScreenCols; ++c) text += static_cast<char>(kit::ScreenCell(r, c).ch);
      text += '\n';
    }
    return text;
  }

  // Runs hook each time the program looks for a key and none is scripted.
  void OnKeyWait(std::function<void(kit::HeadlessTerminal&)> hook) { terminal_.SetOnScriptEmpty(std::move(hook)); }

  host::VirtualClock clock_;
  kit::HeadlessTerminal terminal_;
  std::unique_ptr<sim::Adaptor> adaptor_;
  std::unique_ptr<sim::MemoryLine> line_;
  screens::ScreenPerson person_;

 public:  // the session the test runs on (cases of a table reach it through the fixture)
  zlink::Session s;  // after the line and the person, which it uses: it goes first
};

}  // namespace linktest
