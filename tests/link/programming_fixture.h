// Programming runs against the simulated pager in virtual time. The pager starts as a plausible one
// and the image as exactly what programming would make of it, so a test changes only the bytes it
// is about. Every window the run shows is answered from a table and remembered as screen text.
#pragma once
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "image/editor_texts.h"
#include "image/pager_image.h"
#include "kit/keys.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "tests/common/fixed_year.h"
#include "tests/link/link_fixture.h"

namespace progtest {

class ProgramTest : public linktest::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    s.Year = test_common::FixedYear;
    config_ = {};
    config_.require_break = true;
    replies_.clear();
    screens_.clear();
    MatchImageAndPager(sim::PlausiblePager());
    OnKeyWait([this](kit::HeadlessTerminal& t) { Answer(t); });
  }

 public:  // cases of a table set their pager and answers through these
  // The image becomes what programming makes of the pager's contents, and the pager holds it.
  void MatchImageAndPager(const sim::Eeprom& pager) {
    std::memcpy(s.PagerImage, pager.data(), zlink::kImageBytes);
    image::LoadRicFunctionFields(s);
    image::StoreRicFunctionFields(s);
    image::FinaliseImage(s);
    std::memcpy(pager_.data(), s.PagerImage, zlink::kImageBytes);
  }
  void PlugPager() { Plug(config_, pager_); }
  // The session's runs recorded in the journal at path, as ZEL830_JOURNAL=path would have it.
  void JournalAt(const std::string& path) { s.Journal = zlink::JournalLocation{false, false, path}; }
  // A fresh start for the next case of a table, on a new session.
  void Fresh() {
    TearDown();
    terminal_.ClearScript();
    NewSession();
    SetUp();
  }

  // The key for a window whose text contains `text`; windows not in the table get Enter.
  void Reply(const char* text, char key) { replies_.emplace_back(text, key); }
  void Answer(kit::HeadlessTerminal& t) {
    const std::string screen = ScreenText();
    if (screens_.empty() || screens_.back() != screen) screens_.push_back(screen);
    for (const auto& [text, key] : replies_) {
      if (screen.find(text) != std::string::npos) {
        t.PushKey(kit::KeyForChar(key));
        return;
      }
    }
    t.PushKey(kit::kEnter);
  }
  // Whether a screen at a key wait showed the text (line feeds of a message start new rows).
  bool Shown(const std::string& text) const {
    for (const std::string& screen : screens_)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }
  // The screen of the first key wait that showed the text.
  std::string ScreenWith(const std::string& text) const {
    for (const std::string& screen : screens_)
      if (screen.find(text) != std::string::npos) return screen;
    return {};
  }
  // The map cell of a block on a remembered screen.
  static char Cell(const std::string& screen, int block) {
    const int row = screens::kMapTop + 1 + screens::BlockCellRow(block);
    const int col = screens::kMapLeft + 1 + screens::BlockCellCol(block);
    return screen[static_cast<std::size_t>(row * (kit::kScreenCols + 1) + col)];
  }

  int Writes() const { return FramesWithLetter(sim::kWriteLetter); }
  int Wipes() const { return FramesWithLetter(sim::kWipeLetter); }
  // The Write frames carried out, in order.
  std::vector<linktest::ReadRequest> WriteRequests() const {
    std::vector<linktest::ReadRequest> out;
    for (const sim::FrameRecord& r : adaptor_->Log())
      if (r.direction == sim::Direction::kToAdaptor && r.letter == sim::kWriteLetter && r.status == sim::FrameStatus::kDone)
        out.push_back({r.offset, r.count});
    return out;
  }
  // The Read frames after the first Write frame: the verification.
  std::vector<linktest::ReadRequest> VerifyReads() const {
    std::vector<linktest::ReadRequest> out;
    bool written = false;
    for (const sim::FrameRecord& r : adaptor_->Log()) {
      if (r.direction != sim::Direction::kToAdaptor || r.status != sim::FrameStatus::kDone) continue;
      if (r.letter == sim::kWriteLetter) written = true;
      if (written && r.letter == sim::kReadLetter) out.push_back({r.offset, r.count});
    }
    return out;
  }
  void ExpectNoWindowLeft() const {
    EXPECT_EQ(kit::ActiveWindow(), 0);
    EXPECT_FALSE(zlink::ProgressIsOpen(s));
  }
  bool MaskClear() const {
    for (int i = 0; i < zlink::kImageBytes; ++i)
      if (s.TransferMask[i] != 0) return false;
    return true;
  }

  sim::Config config_;
  sim::Eeprom pager_{};
  std::vector<std::pair<const char*, char>> replies_;
  std::vector<std::string> screens_;
};

}  // namespace progtest
