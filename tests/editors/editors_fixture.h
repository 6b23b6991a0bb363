// The editor screens on the headless terminal in virtual time: an editor run by itself on an image
// the test prepares, or the whole program driven through its menus. Window positions are counted
// from the editors' window (screen row 2, column 2).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/editor_state.h"
#include "editors/options_editor.h"
#include "editors/ric_function_editor.h"
#include "image/pager_image.h"
#include "kit/headless_terminal.h"
#include "kit/terminal.h"
#include "shell/program_state.h"
#include "tests/shell/shell_fixture.h"

namespace editors_test {

using shell_test::S;

using shell_test::Keys;
using shell_test::Pause;
using shell_test::Snapshot;
using shell_test::Typed;

// Window row and column of the editors' window on the screen.
inline constexpr int kTop = 2, kLeft = 2;

// What the editors' window shows at its (row, col).
inline std::string At(const Snapshot& s, int row, int col, int len) { return s.Text(row + kTop, col + kLeft, len); }
inline std::uint8_t AttrAt(const Snapshot& s, int row, int col) { return s.Attr(row + kTop, col + kLeft); }
// The cursor in window coordinates.
inline bool CursorAt(const Snapshot& s, int row, int col) { return s.cursor.row == row + kTop && s.cursor.col == col + kLeft; }

// Keys joined.
inline Keys Then(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Keys Repeat(kit::Key key, int count) { return Keys(static_cast<std::size_t>(count), key); }

class EditorTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    kit::Init(term_);
    image::InitialiseImage(S());
    image::FinaliseImage(S());
  }
  void TearDown() override {
    kit::Shutdown();
    shell::ResetProgramState();
    ShellTest::TearDown();
  }

  // Runs one editor alone with the steps typed at its waits; its closing key.
  kit::Key RunRic(std::vector<Keys> steps) {
    return Guarded(std::move(steps), [] { return editors::RicFunctionEditor(); });
  }
  kit::Key RunOptions(std::vector<Keys> steps, const char* fileName = "") {
    return Guarded(std::move(steps), [fileName] { return editors::OptionsEditor(fileName); });
  }

 private:
  template <typename Screen>
  kit::Key Guarded(std::vector<Keys> steps, Screen screen) {
    SetSteps(std::move(steps));
    try {
      return screen();
    } catch (const kit::ScriptExhausted&) {
      ADD_FAILURE() << "the editor still waited for a key after the last step";
    }
    return kit::kNoKey;
  }
};

}  // namespace editors_test
