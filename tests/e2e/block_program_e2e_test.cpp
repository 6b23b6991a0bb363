// Block programming a batch: three simulated pagers, one after the other on the same COM1 (a link
// that each new zel830-sim takes over), each gets the working image with its own RIC 1, its
// messages wiped and its identity bytes untouched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "tests/e2e/e2e_harness.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kImageSize = 8192;
constexpr int kRecordImage = 13;  // the image's place in an .830 record
constexpr int kIdentity[] = {222, 223, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239};
constexpr int kTitles = 1536, kTitlesEnd = 2048, kTitleSlot = 32;
constexpr int kWaitMs = 180000;  // a whole pager at 1200 baud, with room to spare

// The next RIC 1 in the message: seven digits on their own (the map's row labels have two).
const std::regex kSevenDigits("(?:^|[^0-9])([0-9]{7})(?:[^0-9]|$)");

std::smatch Search(const std::string& text, const std::regex& re) {
  std::smatch m;
  std::regex_search(text, m, re);
  return m;
}

bool IsIdentity(int offset) {
  for (int i : kIdentity)
    if (i == offset) return true;
  return false;
}

// RIC 1 from its packed digits, least significant first; two bits for the top digit.
long Ric1(const Bytes& e) {
  const int digits[7] = {e[0] & 15, e[0] >> 4, e[1] & 15, e[1] >> 4, e[2] & 15, e[2] >> 4, e[3] & 3};
  long ric = 0;
  for (int i = 6; i >= 0; --i) ric = ric * 10 + digits[i];
  return ric;
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

struct WriteFrame {
  int offset;
  int count;
};

// The Write frames the simulator carried out ("<ms> PC  53 LL 70 a1 a2 data..."), and the number
// of Wipe frames.
std::vector<WriteFrame> TracedWrites(const std::string& trace, int* wipes) {
  std::vector<WriteFrame> out;
  *wipes = 0;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string time, direction, word;
    words >> time >> direction;
    if (direction != "PC") continue;
    std::vector<int> bytes;
    while (words >> word && word[0] != '(') bytes.push_back(static_cast<int>(std::stoul(word, nullptr, 16)));
    if (!word.empty() && word[0] == '(') continue;  // not carried out
    if (bytes.size() == 3 && bytes[0] == 0x53 && bytes[2] == 0x74) ++*wipes;
    if (bytes.size() >= 6 && bytes[0] == 0x53 && bytes[2] == 0x70)
      out.push_back({((bytes[3] & 0x3E) << 7) | bytes[4], bytes[1] - 4});
  }
  return out;
}

TEST(BlockProgramE2E, ThreePagersInARowGetSteppedRicsWipedMessagesAndKeepTheirIdentity) {
  if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux not installed";
  e2e::ScratchDir dir;
  const std::string com1 = dir.File("com1");

  // The simulator's own pager, as a raw image to build the batch from.
  Bytes base;
  {
    e2e::Simulator sim;
    ASSERT_TRUE(sim.Start({"--save", dir.File("base.bin")}));
    sim.Stop();
    base = e2e::ReadBytes(dir.File("base.bin"));
  }
  ASSERT_EQ(base.size(), static_cast<std::size_t>(kImageSize));

  e2e::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.Path(), e2e::ProgramCommand(com1)));
  ASSERT_TRUE(tmux.WaitFor("press F10 to continue")) << tmux.Screen();
  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitFor("Read ZEL details")) << tmux.Screen();

  std::vector<Bytes> before, after;
  std::vector<std::string> shown_next;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // Each pager has its own serial number and check bytes, and messages in its memory.
    Bytes pager = k == 0 ? base : after[0];
    for (int i = 0; i < 4; ++i) pager[static_cast<std::size_t>(i)] = base[static_cast<std::size_t>(i)];
    for (int i = 230; i < 240; ++i) pager[static_cast<std::size_t>(i)] = static_cast<unsigned char>('0' + (i + k) % 10);
    pager[222] = static_cast<unsigned char>(0xA0 + k);
    pager[223] = static_cast<unsigned char>(0x50 + k);
    for (int i = 1024; i < 1536; ++i) pager[static_cast<std::size_t>(i)] = 'M';
    for (int i = 2048; i < 7968; ++i) pager[static_cast<std::size_t>(i)] = 'm';
    const std::string name = dir.File("pager" + std::to_string(k));
    ASSERT_TRUE(WriteBytes(name + ".bin", pager));
    before.push_back(pager);

    e2e::Simulator sim;
    ASSERT_TRUE(sim.Start({"--link", com1, "--load", name + ".bin", "--save", name + ".out", "--trace", name + ".trace"}));
    tmux.Send("F6");
    ASSERT_TRUE(tmux.WaitFor("Block Program")) << tmux.Screen();
    tmux.Send("B");
    if (k == 0) {
      // The start-up image is the built-in default; this pager is a standard one.
      ASSERT_TRUE(tmux.WaitFor("Is this an Intrinsically Safe ZEL", 30000)) << tmux.Screen();
      tmux.Send("n");
    }
    ASSERT_TRUE(tmux.WaitFor("ZEL RIC1 incremented to:-", kWaitMs)) << tmux.Screen();
    const std::vector<std::string> rows = tmux.Rows();
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
      if (rows[r].find("ZEL RIC1 incremented to:-") == std::string::npos) continue;
      const std::smatch found = Search(rows[r + 1], kSevenDigits);
      if (!found.empty()) shown_next.push_back(found[1]);
    }
    tmux.Send("Enter");
    ASSERT_TRUE(tmux.WaitGone("Block Programming complete", 30000)) << tmux.Screen();
    tmux.Send("Escape");
    ASSERT_TRUE(tmux.WaitGone("Block Program", 10000)) << tmux.Screen();
    sim.Stop();
    after.push_back(e2e::ReadBytes(name + ".out"));
    ASSERT_EQ(after.back().size(), static_cast<std::size_t>(kImageSize));
  }

  // The working image after the batch: RIC 1 three steps on from the first pager's.
  tmux.Send("F4");
  ASSERT_TRUE(tmux.WaitFor("Enter name of file")) << tmux.Screen();
  tmux.Type("BATCH");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone("Enter name of file")) << tmux.Screen();
  const Bytes record = e2e::ReadBytes(dir.File("BATCH.830"));
  ASSERT_EQ(record.size(), 8684u);
  const Bytes image(record.begin() + kRecordImage, record.begin() + kRecordImage + kImageSize);
  const long first = Ric1(image) - 3;

  ASSERT_EQ(shown_next.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Bytes& in = before[static_cast<std::size_t>(k)];
    const Bytes& out = after[static_cast<std::size_t>(k)];
    EXPECT_EQ(Ric1(out), first + k);
    char next[24];
    std::snprintf(next, sizeof next, "%07ld", first + k + 1);
    EXPECT_EQ(shown_next[static_cast<std::size_t>(k)], next);
    // The configuration is the image's, apart from RIC 1 and the pager's own bytes.
    EXPECT_EQ(out[3] & 0xFC, image[3] & 0xFC);
    for (int i = 4; i < 1024; ++i) {
      if (IsIdentity(i)) {
        EXPECT_EQ(out[static_cast<std::size_t>(i)], in[static_cast<std::size_t>(i)]) << i;
      } else if (i != 200) {
        EXPECT_EQ(out[static_cast<std::size_t>(i)], image[static_cast<std::size_t>(i)]) << i;
      }
    }
    EXPECT_EQ(out[200] & 0x01, 0x01);  // a standard pager
    // Title slots that held a title on either side carry the image's.
    for (int s = kTitles; s < kTitlesEnd; s += kTitleSlot) {
      if (image[static_cast<std::size_t>(s)] != 0x60 && in[static_cast<std::size_t>(s)] != 0x60) continue;
      for (int i = s; i < s + kTitleSlot; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)], image[static_cast<std::size_t>(i)]) << i;
    }
    // Messages wiped.
    for (int i = 1024; i < 1536; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 0) << i;
    for (int i = 2048; i < 7968; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 0) << i;

    int wipes = 0;
    const std::vector<WriteFrame> writes = TracedWrites(dir.File("pager" + std::to_string(k) + ".trace"), &wipes);
    EXPECT_FALSE(writes.empty());
    EXPECT_EQ(wipes, 1);
    for (const WriteFrame& w : writes) {
      for (int i : kIdentity) EXPECT_FALSE(w.offset <= i && i < w.offset + w.count) << "Write " << w.offset << "+" << w.count;
    }
  }

  // The journal: one record per pager, written as each one was done.
  std::vector<zlink::JournalRecord> records;
  std::string error;
  ASSERT_TRUE(zlink::ReadJournal(
      dir.File("journal.jsonl"), [&](const zlink::JournalRecord& r) { records.push_back(r); },
      [](long line, const std::string& reason) { ADD_FAILURE() << line << ": " << reason; }, &error))
      << error;
  ASSERT_EQ(records.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const zlink::JournalRecord& r = records[static_cast<std::size_t>(k)];
    std::string serial;
    for (int i = 230; i < 240; ++i) serial += static_cast<char>('0' + (i + k) % 10);
    EXPECT_EQ(r.operation, "Block Program");
    EXPECT_EQ(r.serial, serial);
    EXPECT_EQ(std::stol(r.rics[0]), first + k);
    EXPECT_EQ(r.result, "verified");
    EXPECT_TRUE(r.wiped);
    // Every run written is in the record, with the bytes the pager held before.
    const Bytes& in = before[static_cast<std::size_t>(k)];
    int wipes = 0;
    const std::vector<WriteFrame> writes = TracedWrites(dir.File("pager" + std::to_string(k) + ".trace"), &wipes);
    ASSERT_EQ(r.writes.size(), writes.size());
    for (std::size_t w = 0; w < writes.size(); ++w) {
      EXPECT_EQ(r.writes[w].offset, writes[w].offset);
      ASSERT_EQ(static_cast<int>(r.writes[w].before.size()), writes[w].count);
      for (int i = 0; i < writes[w].count; ++i)
        EXPECT_EQ(r.writes[w].before[static_cast<std::size_t>(i)], in[static_cast<std::size_t>(writes[w].offset + i)]);
    }
  }
}

}  // namespace
