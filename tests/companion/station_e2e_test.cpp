// zel830-tool station against zel830-sim sockets, each a series of pagers with serial numbers of
// its own: a batch of four sockets, every pager its own address and the template's data, the
// registry and the journal agreeing with what the pagers hold; a pager put back refused by its
// serial number; a write that does not stick written again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "image/editor_texts.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "link/registry/registry.h"
#include "link/session.h"
#include "tests/companion/tool_output.h"
#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/programmed_pager.h"
#include "tools/companion/config_file.h"

namespace {

using Bytes = std::vector<unsigned char>;
using tool_e2e::Lines;
using tool_e2e::Slurp;

constexpr int kImageSize = 8192;
constexpr int kTemplateByte = 5;  // the one byte besides RIC 1 the template changes
constexpr const char* kRange = "1300000-1300999";

struct ToolRun {
  int status = -1;
  std::string out, err;
};

// The tool in dir with its journal there, standard input closed; prefix goes before it (a timeout).
ToolRun Tool(const e2e::ScratchDir& dir, const std::string& args, const std::string& name,
             const std::string& prefix = "") {
  const std::string command = "cd '" + dir.Path() + "' && env ZEL830_JOURNAL=./tool.jsonl ZEL830_TRACE= " + prefix +
                              " " + ZEL830_TOOL_PATH + " " + args + " >" + name + ".out 2>" + name +
                              ".err </dev/null";
  const int raw = std::system(command.c_str());
  ToolRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.out = Slurp(dir.File(name + ".out"));
  r.err = Slurp(dir.File(name + ".err"));
  return r;
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteRecord(const std::string& path, const Bytes& image) {
  companion::ConfigFile file;
  if (image.size() != sizeof file.record.image) return false;
  std::copy(image.begin(), image.end(), file.record.image);
  std::string error;
  return companion::WriteConfigFile(path, file.record, &error);
}

std::vector<zlink::JournalRecord> Journal(const std::string& path) {
  std::vector<zlink::JournalRecord> records;
  std::string error;
  zlink::ReadJournal(path, [&](const zlink::JournalRecord& r) { records.push_back(r); },
                     [](long, const std::string&) {}, &error);
  return records;
}

std::vector<zlink::RegistryAddress> Addresses(const std::string& path, const std::string& batch) {
  std::vector<zlink::RegistryAddress> all;
  std::string error;
  std::unique_ptr<zlink::Registry> registry = zlink::OpenRegistry(path, zlink::RegistryAccess::kReadOnly, &error);
  EXPECT_TRUE(registry) << error;
  if (!registry) return all;
  zlink::AddressFilter filter;
  filter.batch = batch;
  EXPECT_TRUE(registry->List(filter, [&](const zlink::RegistryAddress& a) { all.push_back(a); }, &error)) << error;
  return all;
}

std::string SerialOf(const Bytes& image) { return std::string(image.begin() + 230, image.begin() + 240); }

long RicOf(const Bytes& image) {
  char text[16];
  image::DecodeRicFrom(image.data(), 1, text);
  return std::strtol(text, nullptr, 10);
}

class StationE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulator's own pager made a 2 KB one and given what the program makes of it, so that a
    // station's pager differs from the template in RIC 1 and one byte: one block to write.
    e2e::Simulator sim;
    ASSERT_TRUE(sim.Start({"--save", dir_.File("own.bin")}));
    sim.Stop();
    base_ = e2e::ReadBytes(dir_.File("own.bin"));
    ASSERT_EQ(base_.size(), static_cast<std::size_t>(kImageSize));
    base_[65] = 0x3F;
    ASSERT_TRUE(WriteBytes(dir_.File("raw.bin"), base_));
    ASSERT_TRUE(WriteRecord(dir_.File("RAW.830"), base_));
    {
      e2e::Simulator finaliser;
      ASSERT_TRUE(finaliser.Start({"--small", "--link", dir_.File("com0"), "--load", dir_.File("raw.bin")}));
      const ToolRun r = Tool(dir_, "program --dry-run --accept services --port " + dir_.File("com0") + " RAW.830",
                             "finalise", "ZEL830_JOURNAL=off");
      ASSERT_EQ(r.status, 0) << r.err;
      const std::vector<e2e::PlannedRun> runs = e2e::PlannedRuns(r.out);
      ASSERT_TRUE(e2e::ApplyRuns(runs, &base_)) << r.out;
    }
    template_ = base_;
    template_[kTemplateByte] = static_cast<unsigned char>(template_[kTemplateByte] ^ 0x42);
    ASSERT_TRUE(WriteRecord(dir_.File("TEMPLATE.830"), template_));
  }

  // A socket k: a series of n pagers, serial numbers k000000000 up, each saved in outK/.
  void StartSocket(e2e::Simulator& sim, int k, int n, std::vector<std::string> more = {}) {
    Bytes first = base_;
    const std::string serial = std::to_string(k) + "000000000";
    std::copy(serial.begin(), serial.end(), first.begin() + 230);
    const std::string pager = dir_.File("pager" + std::to_string(k) + ".bin");
    ASSERT_TRUE(WriteBytes(pager, first));
    std::filesystem::create_directories(dir_.File("out" + std::to_string(k)));
    std::vector<std::string> options = {"--small", "--link", Com(k), "--load", pager, "--latency", "0",
                                        "--write-time", "0", "--series", std::to_string(n),
                                        "--take-out-after", "1000", "--put-in-after", "1000",
                                        "--save", dir_.File("out" + std::to_string(k) + "/pager.bin")};
    options.insert(options.end(), more.begin(), more.end());
    ASSERT_TRUE(sim.Start(options));
  }
  std::string Com(int k) const { return dir_.File("com" + std::to_string(k)); }
  // The pagers a socket saved, by serial number.
  std::map<std::string, Bytes> Saved(int k) const {
    std::map<std::string, Bytes> pagers;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.File("out" + std::to_string(k)))) {
      Bytes image = e2e::ReadBytes(entry.path().string());
      if (image.size() == static_cast<std::size_t>(kImageSize)) pagers[SerialOf(image)] = image;
    }
    return pagers;
  }
  // What the template makes of a pager given that RIC 1: the template's bytes as a programming run
  // makes them, the pager's own serial number.
  Bytes Expected(const Bytes& pager, long ric) const {
    zlink::Session s;
    std::copy(template_.begin(), template_.end(), s.PagerImage);
    char text[16];
    std::snprintf(text, sizeof text, "%07ld", ric);
    image::EncodeRic(s, 1, text);
    // As a programming run takes an address in: its fields made canonical, the image finalised.
    image::LoadRicFunctionFields(s);
    image::StoreRicFunctionFields(s);
    image::FinaliseImage(s);
    Bytes expected(s.PagerImage, s.PagerImage + kImageSize);
    std::copy(pager.begin() + 230, pager.begin() + 240, expected.begin() + 230);
    return expected;
  }
  // The configuration and titles a pager's programming writes (the wiped message memory aside).
  static Bytes Programmed(const Bytes& image) {
    Bytes part(image.begin(), image.begin() + 1024);
    part.insert(part.end(), image.begin() + 1536, image.begin() + 2048);
    return part;
  }

  e2e::ScratchDir dir_;
  Bytes base_, template_;
};

// Four sockets, 24 pagers: each its own address of the range, the template's data, a journal
// record and a registry entry that agree with its memory; a pager put back in the batch refused by
// its serial number, the batch taken up again under its name.
TEST_F(StationE2E, FourSocketsProgramTwentyFourPagersEachItsOwnAddress) {
  {
    e2e::Simulator sims[4];
    for (int k = 1; k <= 4; ++k) ASSERT_NO_FATAL_FAILURE(StartSocket(sims[k - 1], k, 6));
    std::string ports;
    for (int k = 1; k <= 4; ++k) ports += " --port " + Com(k);
    const ToolRun r = Tool(dir_, "station TEMPLATE.830" + ports + " --ric-range " + kRange +
                                     " --count 24 --batch B24 --registry ./reg.sqlite3", "station");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    int programmed = 0;
    for (const std::string& line : Lines(r.out)) programmed += line.find(": programmed") != std::string::npos;
    EXPECT_EQ(programmed, 24) << r.out;
    for (e2e::Simulator& sim : sims) sim.Stop();
  }
  const std::vector<zlink::RegistryAddress> addresses = Addresses(dir_.File("reg.sqlite3"), "B24");
  ASSERT_EQ(addresses.size(), 24u);
  std::map<std::string, long> ricOf;
  std::set<long> rics;
  for (const zlink::RegistryAddress& a : addresses) {
    EXPECT_EQ(a.state, zlink::AddressState::kUsed) << a.serial;
    EXPECT_GE(a.ric, 1300000);
    EXPECT_LE(a.ric, 1300999);
    rics.insert(a.ric);
    ricOf[a.serial] = a.ric;
  }
  EXPECT_EQ(rics.size(), 24u);
  int saved = 0;
  for (int k = 1; k <= 4; ++k) {
    const std::map<std::string, Bytes> pagers = Saved(k);
    EXPECT_EQ(pagers.size(), 6u) << "socket " << k;
    for (const auto& [serial, image] : pagers) {
      SCOPED_TRACE(serial);
      ++saved;
      ASSERT_EQ(ricOf.count(serial), 1u);
      EXPECT_EQ(RicOf(image), ricOf[serial]);
      EXPECT_EQ(Programmed(image), Programmed(Expected(image, ricOf[serial])));
    }
  }
  EXPECT_EQ(saved, 24);
  const std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(journal.size(), 24u);
  std::set<std::string> journalled;
  for (const zlink::JournalRecord& record : journal) {
    EXPECT_EQ(record.result, zlink::kResultVerified) << record.serial;
    journalled.insert(record.serial);
  }
  EXPECT_EQ(journalled.size(), 24u);

  // The first pager of socket 1 put back in: the batch goes on, and refuses it by its serial
  // number; a Ctrl+C ends the wait for the next.
  e2e::Simulator again;
  const std::string first = dir_.File("out1/pager-1000000000.bin");
  ASSERT_TRUE(again.Start({"--small", "--link", Com(1), "--load", first, "--latency", "0", "--write-time", "0"}));
  const ToolRun r = Tool(dir_, "station TEMPLATE.830 --port " + Com(1) + " --ric-range " + kRange +
                                   " --count 1 --batch B24 --registry ./reg.sqlite3", "again",
                         "timeout --preserve-status -s INT 8");
  EXPECT_EQ(r.status, 5) << r.out << r.err;
  EXPECT_NE(r.out.find("batch B24 goes on"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(Com(1) + ": serial 1000000000: refused, already programmed in this batch (RIC 1 " +
                       std::to_string(ricOf["1000000000"]) + ")"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Journal(dir_.File("tool.jsonl")).size(), 24u);
  EXPECT_EQ(Addresses(dir_.File("reg.sqlite3"), "B24").size(), 24u);
}

// A block that does not stick the first time: written again, only that block, and the pager
// passes; without retries the pager fails and its address is unknown.
TEST_F(StationE2E, ABlockThatDoesNotStickIsWrittenAgain) {
  struct Case {
    int retries;
    int status;
    zlink::AddressState state;
    std::size_t writes;  // Write frames of block 0 in the journal record
    const char* result;
  };
  const Case cases[] = {
      {2, 0, zlink::AddressState::kUsed, 2, zlink::kResultVerified},
      {0, 3, zlink::AddressState::kUnknown, 1, zlink::kResultFailed},
  };
  std::vector<ToolRun> runs(std::size(cases));
  {
    e2e::Simulator sims[std::size(cases)];
    std::vector<std::jthread> sockets;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const int k = static_cast<int>(i) + 1;
      ASSERT_NO_FATAL_FAILURE(StartSocket(sims[i], k, 1, {"--stuck-once", std::to_string(kTemplateByte)}));
      sockets.emplace_back([&, i, k] {
        runs[i] = Tool(dir_, "station TEMPLATE.830 --port " + Com(k) + " --ric-range " + kRange + " --count 1 --retries " +
                                 std::to_string(cases[i].retries) + " --batch S" + std::to_string(k) +
                                 " --registry ./reg" + std::to_string(k) + ".sqlite3",
                       "station" + std::to_string(k), "timeout --preserve-status -s INT 35");
      });
    }
    sockets.clear();
    for (e2e::Simulator& sim : sims) sim.Stop();
  }
  const std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const int k = static_cast<int>(i) + 1;
    SCOPED_TRACE("--retries " + std::to_string(c.retries));
    // Without retries the count is never made up; the timeout's Ctrl+C ends the station.
    EXPECT_EQ(runs[i].status, c.retries > 0 ? c.status : 3) << runs[i].out << runs[i].err;
    const std::vector<zlink::RegistryAddress> addresses =
        Addresses(dir_.File("reg" + std::to_string(k) + ".sqlite3"), "S" + std::to_string(k));
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(addresses[0].state, c.state);
    const std::string serial = std::to_string(k) + "000000000";
    const auto record = std::find_if(journal.begin(), journal.end(),
                                     [&](const zlink::JournalRecord& r) { return r.serial == serial; });
    ASSERT_NE(record, journal.end());
    EXPECT_EQ(record->result, c.result);
    std::size_t blockZero = 0;
    for (const zlink::WrittenRun& w : record->writes) blockZero += w.offset < 16;
    EXPECT_EQ(blockZero, c.writes);
    EXPECT_EQ(record->writes.size(), c.writes) << "only the block that did not stick is written again";
  }
}

// Ctrl+C during a pager's read: once, the pager finishes and passes and no new one starts; twice,
// its run ends as Esc ends it, nothing written, the address given back, the attempt recorded so.
TEST_F(StationE2E, CtrlCOnceFinishesThePagerTwiceEndsIt) {
  struct Case {
    int signals;
    int status;
    zlink::AddressState state;
    const char* result;
  };
  const Case cases[] = {
      {1, 0, zlink::AddressState::kUsed, "ok"},
      {2, 130, zlink::AddressState::kReleased, "interrupted"},
  };
  std::vector<ToolRun> runs(std::size(cases));
  {
    e2e::Simulator sims[std::size(cases)];
    std::vector<std::jthread> sockets;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const int k = static_cast<int>(i) + 1;
      ASSERT_NO_FATAL_FAILURE(StartSocket(sims[i], k, 2));
      sockets.emplace_back([&, i, k] {
        // Three seconds into the pre-read of the first pager (it takes fifteen).
        std::string kills = "sleep 3";
        for (int n = 0; n < cases[i].signals; ++n) kills += "; kill -INT $pid; sleep 0.3";
        const std::string name = "station" + std::to_string(k);
        const std::string command = "cd '" + dir_.Path() + "' && env ZEL830_JOURNAL=./tool.jsonl ZEL830_TRACE= " +
                                    ZEL830_TOOL_PATH + " station TEMPLATE.830 --port " + Com(k) + " --ric-range " +
                                    kRange + " --batch C" + std::to_string(k) + " --registry ./reg" +
                                    std::to_string(k) + ".sqlite3 >" + name + ".out 2>" + name +
                                    ".err </dev/null & pid=$!; " + kills + "; wait $pid";
        const int raw = std::system(command.c_str());
        runs[i].status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        runs[i].out = Slurp(dir_.File(name + ".out"));
      });
    }
    sockets.clear();
    for (e2e::Simulator& sim : sims) sim.Stop();
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const int k = static_cast<int>(i) + 1;
    SCOPED_TRACE(std::to_string(c.signals) + " Ctrl+C");
    EXPECT_EQ(runs[i].status, c.status) << runs[i].out;
    const std::string registryPath = dir_.File("reg" + std::to_string(k) + ".sqlite3");
    const std::vector<zlink::RegistryAddress> addresses = Addresses(registryPath, "C" + std::to_string(k));
    ASSERT_EQ(addresses.size(), 1u) << "no second pager started";
    EXPECT_EQ(addresses[0].state, c.state);
    std::string error;
    std::unique_ptr<zlink::Registry> registry =
        zlink::OpenRegistry(registryPath, zlink::RegistryAccess::kReadOnly, &error);
    ASSERT_TRUE(registry) << error;
    std::vector<std::string> results;
    ASSERT_TRUE(registry->ListAttempts("C" + std::to_string(k),
                                       [&](const zlink::RegistryAttempt& a) { results.push_back(a.result); }, &error))
        << error;
    EXPECT_EQ(results, std::vector<std::string>{c.result});
  }
}

// A station killed (SIGKILL) once its writes began, started again with the same batch: the pager
// read again settles the address the dead run left reserved and is programmed to the end; no
// address is given twice, and the journal keeps the dead run's start record.
TEST_F(StationE2E, ABatchKilledDuringTheWritesGoesOnWhereItStopped) {
  e2e::Simulator sim;
  ASSERT_NO_FATAL_FAILURE(StartSocket(sim, 1, 1, {"--take-out-after", "600000"}));
  const std::string args = "station TEMPLATE.830 --port " + Com(1) + " --ric-range " + kRange +
                           " --count 1 --batch K --registry ./reg.sqlite3";
  // The tool in the background, its own process id in killed.pid.
  ASSERT_EQ(std::system(("cd '" + dir_.Path() + "' && sh -c 'echo $$ >killed.pid; exec \"$0\" \"$@\"' env " +
                         "ZEL830_JOURNAL=./tool.jsonl ZEL830_TRACE= " + ZEL830_TOOL_PATH + " " + args +
                         " >killed.out 2>killed.err </dev/null &")
                            .c_str()),
            0);
  // The start record goes into the journal just before the first Write frame.
  const auto starts = [&] {
    int n = 0;
    for (const std::string& line : Lines(Slurp(dir_.File("tool.jsonl"))))
      n += line.find("\"phase\":\"start\"") != std::string::npos;
    return n;
  };
  for (int i = 0; i < 1200 && starts() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(starts(), 1) << Slurp(dir_.File("killed.out"));
  ASSERT_EQ(std::system(("kill -KILL $(cat '" + dir_.File("killed.pid") + "')").c_str()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<zlink::RegistryAddress> addresses = Addresses(dir_.File("reg.sqlite3"), "K");
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_EQ(addresses[0].state, zlink::AddressState::kReserved);

  const ToolRun again = Tool(dir_, args, "again", "timeout --preserve-status -s INT 90");
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("batch K goes on"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("settled"), std::string::npos) << again.out;
  sim.Stop();

  addresses = Addresses(dir_.File("reg.sqlite3"), "K");
  std::set<long> rics;
  long used = -1;
  for (const zlink::RegistryAddress& a : addresses) {
    // A released address is free again; any other is held once.
    if (a.state != zlink::AddressState::kReleased) {
      EXPECT_TRUE(rics.insert(a.ric).second) << "RIC " << a.ric << " given twice";
    }
    EXPECT_NE(a.state, zlink::AddressState::kReserved);
    EXPECT_NE(a.state, zlink::AddressState::kUnknown);
    if (a.state == zlink::AddressState::kUsed) {
      EXPECT_EQ(used, -1) << "one pager, one address";
      used = a.ric;
    }
  }
  ASSERT_NE(used, -1);
  const Bytes pager = e2e::ReadBytes(dir_.File("out1/pager-1000000000.bin"));
  ASSERT_EQ(pager.size(), static_cast<std::size_t>(kImageSize));
  EXPECT_EQ(RicOf(pager), used);
  EXPECT_EQ(Programmed(pager), Programmed(Expected(pager, used)));
  EXPECT_EQ(starts(), 2) << "the dead run's start record is kept";
  const std::vector<zlink::JournalRecord> journal = Journal(dir_.File("tool.jsonl"));
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].result, zlink::kResultVerified);
}

}  // namespace
