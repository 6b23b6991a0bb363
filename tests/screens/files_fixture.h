// The data fixture (files_data_fixture.h) with the screens: a headless terminal on the virtual
// clock, the screen answering the file steps' questions, and a record of what the screen showed
// whenever the program waited for a key that had not been typed yet (messages, prompts, windows).
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "intl/intl_state.h"
#include "kit/headless_terminal.h"
#include "kit/terminal.h"
#include "screens/screen_person.h"
#include "tests/files/files_data_fixture.h"
#include "ui/colour_table.h"
#include "ui/dialogs.h"

namespace files_test {

class FilesTest : public FilesDataTest {
 protected:
  void SetUp() override {
    FilesDataTest::SetUp();
    kit::ResetKitState();
    ui::ResetColourTable();
    ui::ResetDialogState();
    screens::ResetFileScreens();
    kit::Init(term_);
    // The screen's dialogs and prompts answer, as in the program.
    s.SetPerson(&screenPerson_);
    intl::SetScreenImage(&s);
    term_.SetOnScriptEmpty([this](kit::HeadlessTerminal& t) {
      std::string screen;
      for (int r = 0; r < kit::kScreenRows; ++r) screen += t.RowBytes(r) + "\n";
      screens_.push_back(screen);
      if (respond_) respond_(t, screen);
    });
  }
  void TearDown() override {
    kit::Shutdown();
    intl::SetScreenImage(nullptr);
    s.SetPerson(nullptr);
    FilesDataTest::TearDown();
  }

  screens::ScreenPerson screenPerson_;

  // Whether one waiting screen showed every one of the lines.
  bool Shown(std::initializer_list<std::string> lines) const {
    for (const std::string& screen : screens_) {
      bool all = true;
      for (const std::string& l : lines) all = all && screen.find(l) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  std::string AllShown() const {
    std::string all;
    for (const std::string& screen : screens_) all += screen + "----\n";
    return all;
  }

  using Keys = std::vector<kit::Key>;
  // Types one step at each wait for a key not typed yet, in order; past the last step nothing.
  void TypeAtWaits(std::vector<Keys> steps) {
    steps_ = std::move(steps);
    nextStep_ = 0;
    respond_ = [this](kit::HeadlessTerminal& t, const std::string&) {
      if (nextStep_ >= steps_.size()) return;
      for (const kit::Key k : steps_[nextStep_]) t.PushKey(k);
      ++nextStep_;
    };
  }
  std::size_t StepsTyped() const { return nextStep_; }
  // Each byte as the key that types it.
  static Keys Typed(std::string_view text) {
    Keys keys;
    for (const char c : text) keys.push_back(kit::KeyForChar(static_cast<std::uint8_t>(c)));
    return keys;
  }
  static Keys Join(std::initializer_list<Keys> parts) {
    Keys all;
    for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }

  kit::HeadlessTerminal term_;
  std::vector<std::string> screens_;
  // Called with the screen whenever the program waits for a key not typed yet; may type some.
  std::function<void(kit::HeadlessTerminal&, const std::string&)> respond_;

 private:
  std::vector<Keys> steps_;
  std::size_t nextStep_ = 0;
};

}  // namespace files_test
