// The programming journal: the record's JSON line, and what the programming runs leave in it
// against the simulated pager in virtual time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "image/pager_image.h"
#include "image/ric_address.h"
#include "link/adaptor_protocol.h"
#include "link/journal/journal_file.h"
#include "link/journal/journal_record.h"
#include "link/program_operations.h"
#include "link/programming_journal.h"
#include "link/test_mode.h"
#include "programming_fixture.h"
#include "tests/common/scratch_dir.h"
#include "ui/program_end.h"

namespace progtest {
namespace {

using zlink::JournalRecord;
using zlink::WrittenRun;

// Every field set here must survive writing and parsing, since the two records are compared whole.
// The upper ends are included: block 0x1FF0 is the last 16-byte block below 0x2000, and the second
// run is a single byte at 0x1FFF.
TEST(JournalRecordTest, ALineReadsBackAsTheSameRecord) {
  JournalRecord r;
  r.time = "2026-12-24T03:04:10Z";
  r.operation = "Block Program";
  r.serial = "0012345678";
  r.softwareId = 0x7B;
  r.rics = {"0011501", "0000000", "1234567", "2097151"};
  r.language = 16;
  r.languageName = "Turkish";
  r.file = "JOB.830";
  r.result = zlink::kResultFailed;
  r.detail = "did not verify";
  r.failedBlocks = {0, 0x1FF0};
  r.wiped = true;
  r.writes = {{0, {0x01, 0x15}, {0x02, 0x15}}, {0x1FFF, {0xAA}, {0x55}}};
  JournalRecord back;
  std::string error;
  ASSERT_TRUE(zlink::ParseJournalLine(zlink::JournalLine(r), &back, &error)) << error;
  EXPECT_EQ(back, r);
}

// Fixes the exact text, so a change in key order, digit count or spacing shows. Fields not set
// here, such as the identifier, the detail and the block lists, leave no key at all, while wiped
// is written even when false.
TEST(JournalRecordTest, TheLineNamesEveryFieldWithBytesInHexadecimal) {
  JournalRecord r;
  r.time = "2026-12-24T03:04:10Z";
  r.operation = "Program options & RIC func";
  r.serial = "0012345678";
  r.softwareId = 0x7B;
  r.rics = {"0011502", "0000000", "0000000", "0000000"};
  r.language = 0;
  r.languageName = "English";
  r.file = "JOB.830";
  r.result = zlink::kResultVerified;
  r.writes = {{0x10, {0x01, 0x15}, {0x02, 0x15}}};
  EXPECT_EQ(zlink::JournalLine(r),
            R"({"time":"2026-12-24T03:04:10Z","operation":"Program options & RIC func","serial":"0012345678",)"
            R"("software_id":"7B","ric":["0011502","0000000","0000000","0000000"],"language":"English",)"
            R"("language_code":0,"file":"JOB.830","result":"verified","wiped":false,)"
            R"("writes":[{"offset":"0x0010","old":"01 15","new":"02 15"}]})");
  EXPECT_EQ(zlink::ReadableRecord(r),
            "2026-12-24T03:04:10Z  Program options & RIC func  serial 0012345678 (ID 7Bh)  verified\n"
            "    RIC 1-4: 0011502 0000000 0000000 0000000\n"
            "    language: English\n"
            "    file: JOB.830\n"
            "    0x0010: 01 15 -> 02 15\n");
  EXPECT_EQ(zlink::JournalTime(0), "1970-01-01T00:00:00Z");
  // 20811 whole days make 1798070400 seconds; the 11050 left over are 3 hours, 4 minutes and 10
  // seconds.
  EXPECT_EQ(zlink::JournalTime(1798081450), "2026-12-24T03:04:10Z");
}

// A pager pulled mid-run: what is not known is written as not known, and read back so.
TEST(JournalRecordTest, WhatIsNotKnownStaysUnknownInTheLine) {
  JournalRecord r;
  r.time = "2026-12-24T03:04:10Z";
  r.operation = "program Full ZEL";
  r.serial = "0012345678";
  r.softwareId = 0x7B;
  // An empty string is a RIC that is not known and becomes null; "0000000" is a known value and
  // stays as it is.
  r.rics = {"", "", "1234567", "0000000"};
  r.file = "JOB.830";
  r.result = zlink::kResultUnverified;
  r.detail = zlink::kNotReadBackDetail;
  // Blocks are named by their first offset: the run at 0xD5 lies in block 0xD0, since 0xD5 leaves
  // a remainder of 5 when divided by 16. The run at 0x10 is verified, so its block is not listed.
  r.unverifiedBlocks = {0, 0xD0};
  r.writes = {{0, {0x01}, {0x02}, zlink::kCheckUnknown}, {0x10, {0x03}, {0x04}, zlink::kCheckVerified},
              {0xD5, {0x05}, {0x06}, zlink::kCheckUnknown}};
  const std::string line = zlink::JournalLine(r);
  EXPECT_NE(line.find(R"("ric":[null,null,"1234567","0000000"],"language":null,"language_code":null)"),
            std::string::npos) << line;
  EXPECT_NE(line.find(R"("result":"unverified","detail":"not read back","unverified_blocks":["0x0000","0x00D0"])"),
            std::string::npos) << line;
  EXPECT_NE(line.find(R"({"offset":"0x0010","old":"03","new":"04","check":"verified"})"), std::string::npos) << line;
  JournalRecord back;
  std::string error;
  ASSERT_TRUE(zlink::ParseJournalLine(line, &back, &error)) << error;
  EXPECT_EQ(back, r);
  // The readable form marks a run only when its check is unknown, and a language that is not known
  // gets no line, though the JSON line spells it out as null.
  EXPECT_EQ(zlink::ReadableRecord(r),
            "2026-12-24T03:04:10Z  program Full ZEL  serial 0012345678 (ID 7Bh)  unverified: not read back\n"
            "    RIC 1-4: unknown unknown 1234567 0000000\n"
            "    file: JOB.830\n"
            "    blocks not read back: 0x0000 0x00D0\n"
            "    0x0000: 01 -> 02 (unknown)\n"
            "    0x0010: 03 -> 04\n"
            "    0x00D5: 05 -> 06 (unknown)\n");
}

TEST(JournalRecordTest, AStartRecordHoldsWhatTheRunIsAboutToDoAndReadsBack) {
  JournalRecord r;
  r.id = "01a2e093-4a99-7bec-bd96-2c53705a86b7";
  // The phase takes the place of a result: the line has no result key, still parses, and reads as
  // unfinished.
  r.phase = zlink::kPhaseStart;
  r.time = "2026-12-24T03:04:10Z";
  r.operation = "Block Program";
  r.serial = "0012345678";
  r.softwareId = 0x7B;
  r.file = "JOB.830";
  r.port = "/dev/ttyUSB0";
  r.writes = {{0, {0x01, 0x15}, {0x02, 0x15}}};
  const std::string line = zlink::JournalLine(r);
  EXPECT_EQ(line, R"({"id":"01a2e093-4a99-7bec-bd96-2c53705a86b7","phase":"start","time":"2026-12-24T03:04:10Z",)"
                  R"("operation":"Block Program","serial":"0012345678","software_id":"7B","file":"JOB.830",)"
                  R"("port":"/dev/ttyUSB0","wiped":false,"writes":[{"offset":"0x0000","old":"01 15","new":"02 15"}]})");
  JournalRecord back;
  std::string error;
  ASSERT_TRUE(zlink::ParseJournalLine(line, &back, &error)) << error;
  EXPECT_EQ(back, r);
  EXPECT_TRUE(zlink::IsStartRecord(back));
  EXPECT_EQ(zlink::ReadableRecord(back),
            "2026-12-24T03:04:10Z  Block Program  serial 0012345678 (ID 7Bh)  unfinished\n"
            "    id: 01a2e093-4a99-7bec-bd96-2c53705a86b7\n"
            "    file: JOB.830\n"
            "    port: /dev/ttyUSB0\n"
            "    about to write:\n"
            "    0x0000: 01 15 -> 02 15\n");
}

TEST(JournalRecordTest, ABadLineSaysWhichFieldIsWrong) {
  // Left open after a comma, so each case built on it adds one bad field to an otherwise sound
  // record and closes the object. The error can then only be about that field.
  const std::string head = R"({"time":"t","operation":"o","result":"verified",)";
  const struct {
    std::string line;
    const char* field;
  } cases[] = {
      {"{", "not JSON"},
      {"[1]", "not a JSON object"},
      {R"({"operation":"o","result":"r"})", "time"},
      {head + R"("ric":["1","2"]})", "ric"},
      {head + R"("software_id":"7G"})", "software_id"},
      {head + R"("language_code":300})", "language_code"},
      {head + R"("wiped":"yes"})", "wiped"},
      {head + R"("failed_blocks":["0x2000"]})", "failed_blocks"},
      {head + R"("unverified_blocks":"0x0000"})", "unverified_blocks"},
      {head + R"("writes":[{"offset":"0x0000","old":"00","new":"01","check":"maybe"}]})", "writes"},
      {head + R"("writes":[{"offset":"0x1FFF","old":"00 00","new":"01 01"}]})", "writes"},
      {head + R"("writes":[{"offset":"0x0000","old":"00","new":"01 01"}]})", "writes"},
      {head + R"("writes":[{"offset":"0x0000","old":"0","new":"1"}]})", "writes"},
      {head + R"("writes":[{"offset":16,"old":"00","new":"01"}]})", "writes"},
      {head + R"("phase":"end"})", "phase"},
      {R"({"phase":"start","operation":"o"})", "time"},
      {R"({"time":"t","operation":"o"})", "result"},
  };
  // Among the limits tried: two bytes at offset 0x1FFF would end at 0x2001, past 0x2000; 300 does
  // not fit in a byte; old and new bytes must be equal in number; and the result may be missing
  // only from a start record.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    JournalRecord r;
    std::string error;
    EXPECT_FALSE(zlink::ParseJournalLine(c.line, &r, &error));
    EXPECT_EQ(error.rfind(c.field, 0), 0u) << error;
  }
}

// Runs against the simulated pager with the journal in a scratch directory.
class JournalTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    JournalAt(scratch_.Path() + "/journal.jsonl");
  }
  // Gives the outcomes without the start records of finished runs; a test that needs those passes
  // true as the last argument of ReadJournal. What ReadJournal returns is dropped, so a journal
  // that does not exist reads as an empty list, while a bad line fails the test.
  std::vector<JournalRecord> Records() const {
    std::vector<JournalRecord> out;
    std::string error;
    zlink::ReadJournal(
        scratch_.Path() + "/journal.jsonl", [&](const JournalRecord& r) { out.push_back(r); },
        [](long line, const std::string& reason) { ADD_FAILURE() << "line " << line << ": " << reason; }, &error);
    return out;
  }
  // Copies ten digits without a terminator, so the argument must hold at least ten characters. It
  // changes pager_ alone, which is why the batch calls it before PlugPager.
  void SetSerial(const char* digits) { std::memcpy(pager_.data() + image::SerialNumber, digits, 10); }

  test_common::ScratchCwd scratch_{"journal"};
};

TEST_F(JournalTest, ABatchOfThreePagersLeavesThreeRecordsWithTheirSerialsAndSteppedRics) {
  const char* serials[3] = {"1000000001", "1000000002", "1000000003"};
  // Without this difference the first pager would have nothing to be written, as it already holds
  // the RIC 1 of the image.
  s.PagerImage[768] ^= 0x01;  // the batch's message differs from the pagers'
  char ric[8];
  image::DecodeRic(s, 1, ric);
  const long first = std::strtol(ric, nullptr, 10);
  std::vector<sim::Eeprom> before;
  for (const char* serial : serials) {
    SetSerial(serial);
    before.push_back(pager_);
    PlugPager();
    zlink::BlockProgram(s, 0);
    ASSERT_TRUE(Shown("Block Programming complete"));
    ASSERT_EQ(Records().size(), before.size()) << "written after each pager";
  }
  const std::vector<JournalRecord> records = Records();
  ASSERT_EQ(records.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const JournalRecord& r = records[k];
    EXPECT_EQ(r.operation, "Block Program");
    EXPECT_EQ(r.serial, serials[k]);
    EXPECT_EQ(r.softwareId, 0x7B);
    // The session steps RIC 1 by one for each pager: if the first were 11502, the next two would
    // be 11503 and 11504.
    EXPECT_EQ(std::strtol(r.rics[0].c_str(), nullptr, 10), first + static_cast<long>(k));
    EXPECT_EQ(r.languageName, "English");
    EXPECT_EQ(r.result, "verified");
    EXPECT_TRUE(r.wiped);
    EXPECT_EQ(r.time.size(), 20u);
    ASSERT_FALSE(r.writes.empty());
    for (const WrittenRun& w : r.writes) {
      for (std::size_t i = 0; i < w.before.size(); ++i)
        EXPECT_EQ(w.before[i], before[k][static_cast<std::size_t>(w.offset) + i]) << w.offset + static_cast<int>(i);
    }
  }
  // The first pager had RIC 1 already; the others got it written.
  EXPECT_EQ(records[1].writes.front().offset, 0);
}

TEST_F(JournalTest, AFailedVerifySaysWhichBlockAndKeepsTheRunsWritten) {
  s.PagerImage[9] ^= 0x22;
  s.PagerImage[768] ^= 0x01;
  // The stuck byte does not take its new value, so block 0, which holds offset 9, reads back
  // wrong, while the block at 768 verifies.
  config_.faults.stuck = {9};
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  ASSERT_TRUE(Shown("ZEL has failed to program correctly"));
  const std::vector<JournalRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].result, "failed");
  EXPECT_EQ(records[0].detail, "did not verify");
  EXPECT_EQ(records[0].failedBlocks, (std::vector<int>{0}));
  // Both runs are recorded though only one verified, and a run starts at its first differing byte,
  // here 9, not at the start of its block, 0.
  ASSERT_EQ(records[0].writes.size(), 2u);
  EXPECT_EQ(records[0].writes[0].offset, 9);
  EXPECT_EQ(records[0].writes[1].offset, 768);
}

// The frames to the adaptor, counted as the simulator counts them, up to and including the
// first one with the letter after `skip` frames of it; 0 when there is none.
long FramesUpTo(const sim::Adaptor& adaptor, std::uint8_t letter, int skip, bool afterWrites) {
  long frames = 0;
  bool written = false;
  for (const sim::FrameRecord& r : adaptor.Log()) {
    if (r.direction != sim::Direction::kToAdaptor || r.status != sim::FrameStatus::kDone) continue;
    ++frames;
    if (r.letter == sim::kWriteLetter) written = true;
    // The order of the conditions matters: skip goes down only on a frame that has the letter and,
    // if asked for, follows a Write. With a skip of 1 the first such frame lowers it to 0 and the
    // second returns its number.
    if (r.letter == letter && (!afterWrites || written) && skip-- == 0) return frames;
  }
  return 0;
}

// A pager pulled out mid-run: the record says only what is known, and what it says is what the
// simulator's memory holds.
TEST_F(JournalTest, APagerPulledMidRunIsRecordedAsFarAsItIsKnown) {
  struct Case {
    const char* name;
    void (*operation)(zlink::Session&, const zlink::Port&);
    std::uint8_t letter;  // the pager goes after this frame ...
    int skip;             // ... of its kind, counting from 0
    bool afterWrites;     // only frames after the first Write count
  } cases[] = {
      {"program Full ZEL, during the writes", zlink::ProgramFullPager, sim::kWriteLetter, 1, false},
      {"Block Program, during the writes", zlink::BlockProgram, sim::kWriteLetter, 0, false},
      {"Program options & RIC func, during the verify", zlink::ProgramOptionsAndRicFunc, sim::kReadLetter, 1, true},
  };
  // The changes fall in four separate blocks, at 0, 768, 832 and 896 (840 and 900 rounded down to
  // a multiple of 16), so the writes and the verify take several frames and can be cut between
  // them.
  const auto job = [this] {
    image::EncodeRic(s, 1, "0765432");  // block 0
    std::memcpy(s.PagerImage + 768, "PULLED", 6);
    s.PagerImage[840] ^= 0x01;
    s.PagerImage[900] ^= 0x01;
  };
  // Each case runs twice from the same start. The first run goes through and yields the number of
  // the frame to stop at; the second is pulled after that many. The number fits the second run
  // only because pager, image and operation are the same.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const sim::Eeprom before = pager_;
    job();
    PlugPager();
    c.operation(s, 0);  // with the pager left in, to count the frames
    const long pullAfter = FramesUpTo(*adaptor_, c.letter, c.skip, c.afterWrites);
    ASSERT_GT(pullAfter, 0);

    Fresh();
    pager_ = before;
    job();
    config_.faults.pull_after = pullAfter;
    PlugPager();
    c.operation(s, 0);
    const std::vector<JournalRecord> records = Records();
    ASSERT_FALSE(records.empty());
    const JournalRecord& r = records.back();
    ASSERT_TRUE(Shown("ZEL has failed to program correctly"));
    const sim::Eeprom& memory = adaptor_->Memory();

    // Nothing read back wrong: the blocks not read back are unverified, not failed.
    EXPECT_EQ(r.result, zlink::kResultUnverified);
    EXPECT_EQ(r.detail, zlink::kNotReadBackDetail);
    EXPECT_TRUE(r.failedBlocks.empty());
    EXPECT_FALSE(r.unverifiedBlocks.empty());
    int verified = 0;
    for (const WrittenRun& w : r.writes) {
      SCOPED_TRACE(w.offset);
      const auto at = memory.begin() + w.offset;
      const bool holdsNew = std::equal(w.after.begin(), w.after.end(), at);
      const bool holdsOld = std::equal(w.before.begin(), w.before.end(), at);
      if (w.check == zlink::kCheckVerified) {
        ++verified;
        EXPECT_TRUE(holdsNew);
      } else {
        EXPECT_EQ(w.check, zlink::kCheckUnknown);
        // With no answer from the pager the program cannot tell whether a write took effect, so
        // the memory may hold the old bytes or the new ones, but not a mixture.
        EXPECT_TRUE(holdsNew || holdsOld);
        int block = w.offset - w.offset % 16;
        EXPECT_NE(std::find(r.unverifiedBlocks.begin(), r.unverifiedBlocks.end(), block), r.unverifiedBlocks.end());
      }
    }
    EXPECT_EQ(verified > 0, c.afterWrites) << "only the verify's pull leaves runs verified";
    // Each run lies in a block of its own, so verified runs and unverified blocks add up to all
    // the runs: with four runs and one of them verified, three blocks must be listed.
    EXPECT_EQ(static_cast<std::size_t>(verified) + r.unverifiedBlocks.size(), r.writes.size());

    // RIC 1 was written first: known only when its run read back equal, and then the pager's.
    for (int k = 0; k < 4; ++k) {
      char held[image::RicDigits + 1];
      image::DecodeRicFrom(memory.data(), k + 1, held);
      // RICs are numbered from 1 in the image functions and from 0 in the record. An empty one
      // claims nothing and is not compared.
      const std::string& ric = r.rics[static_cast<std::size_t>(k)];
      if (!ric.empty()) {
        EXPECT_EQ(ric, held) << k;
      }
    }
    EXPECT_EQ(r.rics[0].empty(), !c.afterWrites);
    EXPECT_EQ(r.language, memory[image::LanguageCode]);  // its block was not written
  }
}

// The in-memory line with a step run after every character written, to end a run at a chosen frame.
class SteppedLine final : public host::SerialLine {
 public:
  SteppedLine(host::SerialLine& line, std::function<void()> step) : line_(line), step_(std::move(step)) {}
  host::OpenStatus Open(const std::string& path) override { return line_.Open(path); }
  bool IsOpen() const override { return line_.IsOpen(); }
  void Close() override { line_.Close(); }
  int SetDtr(bool on) override { return line_.SetDtr(on); }
  int SetBreak(bool on) override { return line_.SetBreak(on); }
  int Drain() override { return line_.Drain(); }
  bool Gone() const override { return line_.Gone(); }
  int WriteByte(std::uint8_t byte) override {
    // The byte goes out first, so the step sees the adaptor after it. The result is kept so that
    // what the step does, such as taking the device away, cannot change what the caller is told
    // about this byte.
    const int sent = line_.WriteByte(byte);
    step_();
    return sent;
  }
  int ReadByte(int timeout_ms) override { return line_.ReadByte(timeout_ms); }
  void FlushInput() override { line_.FlushInput(); }

 private:
  host::SerialLine& line_;
  std::function<void()> step_;
};

// The adaptor gone during the writes or during the verify, and the program told to end: the blocks
// written and not read back are unverified; with none read back wrong the run is unverified, and an
// interrupted run keeps its word and lists them too.
TEST_F(JournalTest, AnAdaptorGoneOrARunEndedMidwayListsTheBlocksNotReadBack) {
  struct Case {
    const char* name;
    bool duringVerify;  // else after the first Write frame
    bool terminate;     // SIGTERM, else the device goes away
    const char* result;
    const char* detail;
  } cases[] = {
      {"adaptor gone during the writes", false, false, zlink::kResultUnverified, "the device went away"},
      {"adaptor gone during the verify", true, false, zlink::kResultUnverified, "the device went away"},
      {"SIGTERM during the writes", false, true, zlink::kResultInterrupted, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    image::EncodeRic(s, 1, "0765432");  // block 0
    std::memcpy(s.PagerImage + 768, "GONE", 4);
    s.PagerImage[840] ^= 0x01;
    s.PagerImage[900] ^= 0x01;
    PlugPager();
    const std::size_t before = Records().size();
    bool done = false;
    SteppedLine stepped(*line_, [&] {
      // The step runs after each character, so it waits for the first Write request, and in the
      // verify case for the first verify read too. It acts just once: done keeps later characters
      // from repeating it.
      if (done || WriteRequests().empty() || (c.duringVerify && VerifyReads().empty())) return;
      done = true;
      if (c.terminate) {
        // The signal is noted by a direct call instead of being raised, so the test process itself
        // is not sent SIGTERM.
        ui::NoteTerminationSignal(SIGTERM);
      } else {
        line_->GoAwayAfter(0);
      }
    });
    zlink::UseLine(s, &stepped);
    zlink::ProgramOptionsAndRicFunc(s, 0);
    // The session gets its own line back before stepped goes out of scope, and the noted signal is
    // cleared so that it does not end the run of the next case.
    zlink::UseLine(s, line_.get());
    ui::NoteTerminationSignal(0);
    ASSERT_TRUE(done);
    const std::vector<JournalRecord> records = Records();
    ASSERT_EQ(records.size(), before + 1);
    const JournalRecord& r = records.back();
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.detail, c.detail);
    EXPECT_TRUE(r.failedBlocks.empty());
    ASSERT_FALSE(r.writes.empty());
    // The list is rebuilt from the runs in their order, without removing duplicates. It can equal
    // the record's own list only because each of these runs lies in a different block.
    std::vector<int> unknown;
    for (const WrittenRun& w : r.writes)
      if (w.check == zlink::kCheckUnknown) unknown.push_back(w.offset - w.offset % 16);
    EXPECT_FALSE(unknown.empty());
    EXPECT_EQ(r.unverifiedBlocks, unknown);
    EXPECT_EQ(unknown.size() < r.writes.size(), c.duringVerify) << "only the verify's end leaves runs verified";
  }
}

// The start record is in the journal before the first Write or Wipe frame reaches the adaptor,
// with the runs the outcome then records; the outcome carries its identifier.
TEST_F(JournalTest, ARunThatWritesLeavesItsStartBeforeItsFirstFrame) {
  // Like Records(), but with true as the last argument, which also hands over the start records
  // this test counts.
  const auto all = [this] {
    std::vector<JournalRecord> out;
    std::string error;
    zlink::ReadJournal(scratch_.Path() + "/journal.jsonl", [&](const JournalRecord& r) { out.push_back(r); },
                       [](long line, const std::string& reason) { ADD_FAILURE() << line << ": " << reason; }, &error,
                       true);
    return out;
  };
  const struct {
    const char* name;
    void (*operation)(zlink::Session&, const zlink::Port&);
    void (*operationWithoutPort)(zlink::Session&);
    std::uint8_t letter;
  } cases[] = {
      {"Program options & RIC func", zlink::ProgramOptionsAndRicFunc, nullptr, sim::kWriteLetter},
      {"Wipe messages", nullptr, zlink::WipeMessagesCommand, sim::kWipeLetter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    image::EncodeRic(s, 1, "0765432");
    std::memcpy(s.PagerImage + 768, "START", 5);
    const std::size_t before = all().size();
    // The journal as it stood at the last character sent before the adaptor had the frame whole.
    std::vector<JournalRecord> atFirstFrame;
    // While no whole frame with this letter has arrived, each character sent takes a new copy of
    // the journal. The character that completes the frame finds it counted and leaves the last
    // copy alone, so that copy shows what was on record before the frame.
    SteppedLine stepped(*line_, [&] {
      if (FramesWithLetter(c.letter) == 0) atFirstFrame = all();
    });
    zlink::UseLine(s, &stepped);
    if (c.operation != nullptr) {
      c.operation(s, 0);
    } else {
      ASSERT_TRUE(zlink::StartLink(s, 0));  // the wipe goes out on an open port
      c.operationWithoutPort(s);
    }
    zlink::UseLine(s, line_.get());
    ASSERT_EQ(atFirstFrame.size(), before + 1) << "the start alone, before the frame";
    const JournalRecord start = atFirstFrame.back();
    EXPECT_TRUE(zlink::IsStartRecord(start));
    EXPECT_EQ(start.operation, c.name);
    EXPECT_EQ(start.port, "/dev/ttyS0");
    const std::vector<JournalRecord> records = all();
    ASSERT_EQ(records.size(), before + 2);
    const JournalRecord& outcome = records.back();
    EXPECT_FALSE(zlink::IsStartRecord(outcome));
    EXPECT_EQ(outcome.id, start.id);
    EXPECT_EQ(start.wiped, c.letter == sim::kWipeLetter);
    ASSERT_EQ(start.writes.size(), outcome.writes.size());
    // The planned runs match those of the outcome byte for byte; the check is empty in the start
    // because nothing has been read back yet.
    for (std::size_t i = 0; i < start.writes.size(); ++i) {
      EXPECT_EQ(start.writes[i].offset, outcome.writes[i].offset);
      EXPECT_EQ(start.writes[i].before, outcome.writes[i].before);
      EXPECT_EQ(start.writes[i].after, outcome.writes[i].after);
      EXPECT_EQ(start.writes[i].check, "");
    }
    EXPECT_EQ(start.serial, c.letter == sim::kWriteLetter ? outcome.serial : "");
  }
}

// Two programs appending to one journal, one of them held to a file size just past the journal's
// end before each record, so that every record of its is cut short and taken back: the other's
// records are all there whole, and every line is a record.
TEST(JournalFileTest, AShortWriteTakenBackNeverCutsAnotherWritersRecord) {
  test_common::ScratchCwd scratch("journal_lock");
  zlink::JournalLocation where;
  where.path = scratch.Path() + "/journal.jsonl";
  const auto line = [](const char* writer, int n) {
    JournalRecord r;
    r.time = "2026-12-24T03:04:10Z";
    r.operation = writer;
    r.result = zlink::kResultVerified;
    r.detail = std::to_string(n);
    r.writes = {{0, std::vector<std::uint8_t>(16, 0x11), std::vector<std::uint8_t>(16, 0x22)}};
    return zlink::JournalLine(r);
  };
  constexpr int kShortWrites = 400, kWholeWrites = 4000;
  // The parent returns at once with the child's pid, so both writers run side by side. The child
  // never returns from here: it ends in _exit.
  const auto writer = [&](bool cut) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it leaves the write short or failing with EFBIG, which is the case wanted here.
    signal(SIGXFSZ, SIG_IGN);
    int written = 0;
    for (int n = 0; n < (cut ? kShortWrites : kWholeWrites); ++n) {
      const std::string text = line(cut ? "cut" : "whole", n);
      if (cut) {
        struct stat st {};
        // The limit is worked out anew for each record because the other writer keeps the file
        // growing. With 1000 bytes in the file and a line of 300 it is 1150, so at most half the
        // line fits.
        const rlim_t end = stat(where.path.c_str(), &st) == 0 ? static_cast<rlim_t>(st.st_size) : 0;
        // The hard limit is given as unlimited, so the next pass may raise the soft one again. The
        // limit belongs to this process alone and does not hold back the other writer.
        const rlimit limit{end + text.size() / 2, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::string error;
      written += zlink::AppendJournalLine(where, text, &error) ? 1 : 0;
    }
    // _exit skips the exit handlers and the buffered output the child inherited from the test
    // program, which would otherwise run or print a second time.
    _exit(cut ? written : (written == kWholeWrites ? 0 : 1));
  };
  // Written before the forks, so the file already exists when the cut writer first takes its size.
  ASSERT_TRUE(zlink::AppendJournalLine(where, line("first", 0), nullptr));
  const pid_t whole = writer(false), cut = writer(true);
  ASSERT_GT(whole, 0);
  ASSERT_GT(cut, 0);
  int status = 0;
  ASSERT_EQ(waitpid(cut, &status, 0), cut);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no record cut short is kept";
  ASSERT_EQ(waitpid(whole, &status, 0), whole);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every whole record was appended";

  std::vector<int> seen(kWholeWrites, 0);
  int bad = 0, others = 0;
  std::string error;
  ASSERT_TRUE(zlink::ReadJournal(
      where.path,
      [&](const JournalRecord& r) {
        if (r.operation == "whole") {
          ++seen[static_cast<std::size_t>(std::stoi(r.detail))];
        } else {
          ++others;
        }
      },
      [&](long, const std::string&) { ++bad; }, &error))
      << error;
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(others, 1) << "only the first record besides the whole ones";
  // A lost record leaves its counter at 0 and a doubled one at 2; either brings the count of ones
  // below 4000.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kWholeWrites) << "each whole record once";
}

TEST_F(JournalTest, TheOldBytesOfARecordPutThePagerBackAsItWas) {
  const sim::Eeprom original = pager_;
  // The changes are spread over several places, so the record has to hold several runs for the
  // reversal to be complete.
  s.PagerImage[4] ^= 0x11;
  s.PagerImage[9] ^= 0x22;
  image::EncodeRic(s, 2, "0123456");
  std::memcpy(s.PagerImage + 768, "Hello", 5);
  std::memcpy(s.PagerImage + image::ReceiverTitleSlot(1, 0) + 1, "WARD 9\x0D", 7);
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  ASSERT_TRUE(Shown("Programming complete"));
  const std::vector<JournalRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  ASSERT_GE(records[0].writes.size(), 3u);
  bool changed = false;
  // Without this check the reversal would also pass on a pager that had never been written.
  for (int i = 0; i < zlink::kImageBytes; ++i) changed = changed || adaptor_->At(i) != original[static_cast<std::size_t>(i)];
  ASSERT_TRUE(changed);

  // Reversal from the record alone, through the simulator.
  std::uint8_t old[zlink::kImageBytes] = {};
  // WriteBlock is called directly here, not through one of the operations, so the link has to be
  // started first.
  ASSERT_TRUE(zlink::StartLink(s, 0));
  // Only the bytes of the recorded runs are filled in; the rest of old stays zero and must not
  // reach the pager. Each write therefore gives the run's own offset and length.
  for (const WrittenRun& w : records[0].writes) {
    std::memcpy(old + w.offset, w.before.data(), w.before.size());
    ASSERT_EQ(zlink::WriteBlock(s, old, w.offset, static_cast<int>(w.before.size())), 1);
  }
  for (int i = 0; i < zlink::kImageBytes; ++i) ASSERT_EQ(adaptor_->At(i), original[static_cast<std::size_t>(i)]) << i;
}

TEST_F(JournalTest, NoToAQuestionIsRecordedAndNoPagerIsNot) {
  // The difference at byte 28 makes the run ask about hardware options. The reply N ends it before
  // any write, and the record's detail names the question that was refused.
  s.PagerImage[28] ^= 0x40;
  Reply("Hardware Based Option(s)", 'N');
  PlugPager();
  zlink::BlockProgram(s, 0);
  std::vector<JournalRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].result, "aborted");
  EXPECT_EQ(records[0].detail, "Hardware Based Option(s)");
  EXPECT_TRUE(records[0].writes.empty());
  EXPECT_FALSE(records[0].wiped);

  config_.faults.no_pager = true;
  PlugPager();
  bool asked = false;
  // Presses Space until the prompt for a pager has been on the screen, and Esc from then on. Once
  // set, asked stays true, so the run is left even if the prompt has gone by the next key.
  OnKeyWait([&](kit::HeadlessTerminal& t) {
    asked = asked || ScreenText().find("Insert ZEL into adaptor") != std::string::npos;
    t.PushKey(asked ? kit::kEsc : kit::kSpace);
  });
  zlink::ProgramOptionsAndRicFunc(s, 0);
  EXPECT_TRUE(asked);
  EXPECT_EQ(Records().size(), 1u);
  ExpectNoWindowLeft();
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenIsToldOnceAndProgrammingGoesOn) {
  const struct {
    const char* name;
    std::string path;
  } places[] = {{"a directory", scratch_.Path()},
                {"a missing directory", scratch_.Path() + "/none/journal.jsonl"},
                {"a full disk", "/dev/full"},
                {"a long missing path", scratch_.Path() + "/" + std::string(150, 'd') + "/journal.jsonl"}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    Fresh();
    JournalAt(place.path);
    for (int run = 0; run < 2; ++run) {
      // Cleared so that Shown answers for this run alone; the warning from the first run would
      // otherwise still be found in the second.
      screens_.clear();
      s.PagerImage[768] ^= 0x01;
      PlugPager();
      zlink::ProgramOptionsAndRicFunc(s, 0);
      EXPECT_TRUE(Shown("Programming complete"));
      EXPECT_EQ(adaptor_->At(768), s.PagerImage[768]);
      EXPECT_EQ(Shown("Programming journal not written"), run == 0) << run;
      ExpectNoWindowLeft();
    }
  }
}

TEST_F(JournalTest, TestModeRestoreAndWipeAreRecordedWithTheirFiles) {
  // The file as the screen's load was given it, typed without its case and extension.
  s.CurrentFileName = "ward7";
  ASSERT_EQ(files::SaveDataFile(s, "WARD7.830", 0).reason, 0);
  // The service file needs another message in its image than the session does. The record is set
  // aside, the image changed and saved, and the record then put back, so the session goes on with
  // its working data.
  const image::DataFileRecord working = s.Record;
  std::memcpy(s.PagerImage + 768, "SERVICE CONFIGURATION   ", 24);
  ASSERT_EQ(files::SaveDataFile(s, "SERVICE.830", 0).reason, 0);
  s.Record = working;
  PlugPager();
  zlink::TestModeProgram(s, 0);
  ASSERT_TRUE(Shown("Test Mode Set"));
  zlink::RestorePager(s, 0);
  ASSERT_TRUE(Shown("Test Mode Reset"));
  zlink::WipeMessagesCommand(s);
  ASSERT_TRUE(Shown("Messages Cleared"));

  const std::vector<JournalRecord> records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].operation, "Test Mode Program");
  EXPECT_EQ(records[0].file, "SERVICE.830");
  EXPECT_EQ(records[0].result, "verified");
  ASSERT_EQ(records[0].writes.size(), 2u);  // the switch-on message spans two blocks
  EXPECT_EQ(records[0].writes[0].offset, 768);
  EXPECT_EQ(records[1].operation, "Restore ZEL");
  EXPECT_EQ(records[1].file, "LASTPAGE.830");
  EXPECT_EQ(records[1].result, "verified");
  // Restoring writes back exactly what test mode replaced.
  ASSERT_EQ(records[1].writes.size(), records[0].writes.size());
  for (std::size_t i = 0; i < records[0].writes.size(); ++i) {
    EXPECT_EQ(records[1].writes[i].offset, records[0].writes[i].offset);
    EXPECT_EQ(records[1].writes[i].after, records[0].writes[i].before);
  }
  EXPECT_EQ(records[2].operation, "Wipe messages");
  // Named as found, as the tool names the file it was given, with the whole path beside.
  EXPECT_EQ(records[2].file, "WARD7.830");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(records[0].path, std::string(cwd) + "/SERVICE.830");
  EXPECT_EQ(records[1].path, std::string(cwd) + "/LASTPAGE.830");
  EXPECT_EQ(records[2].path, std::string(cwd) + "/WARD7.830");
  // The wipe is reported as sent, not verified, since nothing is read back after it. In the same
  // way -1 marks a software ID that is not known.
  EXPECT_EQ(records[2].result, "sent");
  EXPECT_TRUE(records[2].wiped);
  EXPECT_EQ(records[2].serial, "") << "the wipe reads nothing from the pager";
  EXPECT_EQ(records[2].softwareId, -1);
  s.CurrentFileName.clear();
}

TEST_F(JournalTest, OffWritesNothing) {
  s.Journal.off = true;  // as ZEL830_JOURNAL=off has it
  s.PagerImage[768] ^= 0x01;
  PlugPager();
  zlink::ProgramOptionsAndRicFunc(s, 0);
  EXPECT_TRUE(Shown("Programming complete"));
  EXPECT_FALSE(Shown("journal"));
  // Off wins over the path that SetUp gave. Records() reads a journal that was never created as an
  // empty list.
  EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace progtest
