// Saving over an existing JOB.830 with the program killed (SIGKILL) at every file call of the save
// and at random moments, on a file system with hard links and (made so for the test) without, with
// links to another file planted under the save's temporary names: each time JOB.830 is there and
// is the old or the new record whole, JOB.BAK is there and is the backup before the save or the
// old file whole (the old file once JOB.830 is new), and the planted links were never followed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files/data_file.h"
#include "tests/e2e/e2e_harness.h"

namespace {

using Bytes = std::vector<unsigned char>;

void WaitMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A valid record with a recognisable image.
Bytes Record(unsigned char seed) {
  Bytes b(8684, 0);
  std::memcpy(b.data(), "ZEL830", 7);
  for (std::size_t i = 13; i < 8679; ++i) b[i] = static_cast<unsigned char>(i * 5 + seed);
  b[8679] = 1;
  b[8680] = 8684 & 0xFF;
  b[8681] = 8684 >> 8;
  const std::uint16_t sum = files::FileChecksum(b.data(), 8682);
  b[8682] = static_cast<unsigned char>(sum & 0xFF);
  b[8683] = static_cast<unsigned char>(sum >> 8);
  return b;
}

void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
bool IsRegular(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long LogLines(const std::string& path) {
  std::ifstream in(path);
  long n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

// The program's process: the child of the pane's shell.
pid_t ProgramPid(const e2e::TmuxSession& tmux) {
  const long panePid = tmux.PanePid();
  if (panePid <= 0) return -1;
  std::ifstream children("/proc/" + std::to_string(panePid) + "/task/" + std::to_string(panePid) + "/children");
  long pid = -1;
  children >> pid;
  return static_cast<pid_t>(pid);
}

class SaveCrashE2E : public ::testing::Test {
 protected:
  const Bytes older_ = Record(1);  // JOB.BAK before the save
  const Bytes old_ = Record(2);    // JOB.830 before the save
  const Bytes victim_ = {'v'};     // what the links planted under the temporary names point at

  // A fresh directory holding JOB.830 and JOB.BAK, the program started in it at the main menu.
  void Start(e2e::ScratchDir& dir, e2e::TmuxSession& tmux, std::string env) {
    env = "env " + scenario_ + " " + env;
    Write(dir.File("JOB.830"), old_);
    Write(dir.File("JOB.BAK"), older_);
    Write(dir.File("VICTIM"), victim_);
    for (const char* planted : {"JOB.$$$", "JOB.BK$"}) ASSERT_EQ(symlink("VICTIM", dir.File(planted).c_str()), 0);
    ASSERT_TRUE(tmux.Start(dir.Path(), env + " " + e2e::ProgramCommand("/dev/null", "-n")));
    ASSERT_TRUE(tmux.WaitFor("F10: Continue", 20000)) << tmux.Screen();
    tmux.Send("F10");
    ASSERT_TRUE(tmux.WaitFor("Save details to disk", 20000)) << tmux.Screen();
    tmux.Send("F4");
    ASSERT_TRUE(tmux.WaitFor("Enter name of file", 20000)) << tmux.Screen();
    tmux.Type("job");
    WaitMs(50);
  }

  // What the kill left, judged; a line for the report when it is damaged.
  std::string Judge(const e2e::ScratchDir& dir, const std::string& how) {
    const Bytes main = e2e::ReadBytes(dir.File("JOB.830"));
    const Bytes bak = e2e::ReadBytes(dir.File("JOB.BAK"));
    std::string damage;
    if (IsRegular(dir.File("JOB.$$$"))) ++temporarySeen_;
    if (!IsRegular(dir.File("JOB.830"))) {
      damage = "JOB.830 missing or not a file of its own";
    } else if (!IsRegular(dir.File("JOB.BAK"))) {
      damage = "JOB.BAK missing or not a file of its own";
    } else if (main == new_) {
      if (bak != old_) damage = "new JOB.830 without the old one as JOB.BAK";
      ++newSeen_;
    } else if (main == old_) {
      if (bak != older_ && bak != old_)
        damage = "JOB.BAK neither the older nor the old file (" + std::to_string(bak.size()) + " bytes)";
      ++oldSeen_;
    } else {
      damage = "JOB.830 neither the old nor the new record (" + std::to_string(main.size()) + " bytes)";
    }
    if (e2e::ReadBytes(dir.File("VICTIM")) != victim_) damage += (damage.empty() ? "" : "; ") + std::string("a planted link was followed");
    return damage.empty() ? "" : how + ": " + damage;
  }

  void KillEverywhere();

  std::string scenario_;  // environment of every run
  bool copies_ = false;   // the backup is a copy
  Bytes new_;
  int oldSeen_ = 0, newSeen_ = 0;
  int temporarySeen_ = 0;  // kills that left JOB.$$$: inside the save
};

TEST_F(SaveCrashE2E, JobFileIsWholeWhereverTheSaveIsKilled) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  KillEverywhere();
}

TEST_F(SaveCrashE2E, JobFileIsWholeWhereverTheSaveIsKilledWithoutHardLinks) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  scenario_ = "ZEL830_TEST_NO_HARD_LINKS=1";
  copies_ = true;
  KillEverywhere();
}

void SaveCrashE2E::KillEverywhere() {
  // A save that is not killed, with every file call logged: which calls belong to the save, and
  // the new record it writes.
  long first = 0, last = 0;
  {
    e2e::ScratchDir dir;
    e2e::TmuxSession tmux;
    const std::string log = dir.File("calls.log");
    Start(dir, tmux, "env ZEL830_TEST_CALL_LOG=" + log);
    first = LogLines(log) + 1;
    tmux.Send("Enter");
    ASSERT_TRUE(tmux.WaitFor("Overwrite file ? ", 20000)) << tmux.Screen();
    tmux.Send("Enter");
    for (int i = 0; i < 200 && (Exists(dir.File("JOB.$$$")) || e2e::ReadBytes(dir.File("JOB.BAK")) != old_); ++i)
      WaitMs(25);
    ASSERT_TRUE(tmux.WaitGone("Overwrite file ? ", 20000)) << tmux.Screen();
    WaitMs(200);
    last = LogLines(log);
    new_ = e2e::ReadBytes(dir.File("JOB.830"));
    ASSERT_EQ(new_.size(), 8684u);
    ASSERT_NE(new_, old_);
    ASSERT_EQ(e2e::ReadBytes(dir.File("JOB.BAK")), old_);
    ASSERT_FALSE(Exists(dir.File("JOB.$$$")));
    ASSERT_EQ(e2e::ReadBytes(dir.File("VICTIM")), victim_);
    std::ifstream calls(log);
    std::string all((std::istreambuf_iterator<char>(calls)), std::istreambuf_iterator<char>());
    ASSERT_NE(all.find(" link "), std::string::npos) << all;
    // Without hard links the backup is written as a copy.
    EXPECT_EQ(all.find(" write ") != all.rfind(" write "), copies_) << all;
  }
  ASSERT_GT(last, first);

  // Killed just before each file call of the save.
  std::vector<std::string> damaged;
  int killed = 0;
  for (long n = first; n <= last; ++n) {
    e2e::ScratchDir dir;
    e2e::TmuxSession tmux;
    Start(dir, tmux, "env ZEL830_TEST_KILL_AT=" + std::to_string(n));
    tmux.Send("Enter");
    if (tmux.WaitFor("Overwrite file ? ", 3000)) tmux.Send("Enter");
    int status = -1;
    ASSERT_TRUE(tmux.WaitExit(&status, 10000)) << "call " << n << "\n" << tmux.Screen();
    EXPECT_EQ(status, 128 + SIGKILL) << "call " << n;
    ++killed;
    const std::string damage = Judge(dir, "call " + std::to_string(n));
    if (!damage.empty()) damaged.push_back(damage);
  }

  // Killed at random moments around the answer that starts the writing.
  std::mt19937 random(14);
  constexpr int kRandomKills = 20;
  const int oldAtCalls = oldSeen_, newAtCalls = newSeen_, temporaryAtCalls = temporarySeen_;
  for (int i = 0; i < kRandomKills; ++i) {
    e2e::ScratchDir dir;
    e2e::TmuxSession tmux;
    Start(dir, tmux, "env");
    tmux.Send("Enter");
    ASSERT_TRUE(tmux.WaitFor("Overwrite file ? ", 20000)) << tmux.Screen();
    const pid_t pid = ProgramPid(tmux);
    ASSERT_GT(pid, 0);
    // The clock starts as the key is sent: sending takes a few milliseconds itself.
    const auto delay = std::chrono::microseconds(random() % 15000);
    int killed_with = -1;
    std::thread killer([&] {
      std::this_thread::sleep_for(delay);
      killed_with = kill(pid, SIGKILL);
    });
    tmux.Send("Enter");
    killer.join();
    ASSERT_EQ(killed_with, 0);
    int status = -1;
    ASSERT_TRUE(tmux.WaitExit(&status, 10000)) << tmux.Screen();
    ++killed;
    const std::string damage = Judge(dir, "random kill " + std::to_string(i));
    if (!damage.empty()) damaged.push_back(damage);
  }

  std::string report;
  for (const std::string& d : damaged) report += d + "\n";
  EXPECT_TRUE(damaged.empty()) << report;
  std::printf("save crash test%s: %ld kill points at file calls (JOB.830 old %d, new %d, JOB.$$$ left %d), "
              "%d random kills (old %d, new %d, JOB.$$$ left %d), %d kills in all, %zu damaged\n",
              copies_ ? " (no hard links)" : "", last - first + 1, oldAtCalls, newAtCalls, temporaryAtCalls,
              kRandomKills, oldSeen_ - oldAtCalls, newSeen_ - newAtCalls, temporarySeen_ - temporaryAtCalls,
              killed, damaged.size());
  // The calls of the save reach both outcomes.
  EXPECT_GT(oldAtCalls, 0);
  EXPECT_GT(newAtCalls, 0);
}

}  // namespace
