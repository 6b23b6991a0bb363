// A session is the whole state of one pager link: a new one starts from the start-up values
// whatever another did before it, and programming one leaves every other session in the process as
// it was (its image, flags, block states, line, trace and journal).
#include "link/session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/clock.h"
#include "image/editor_texts.h"
#include "image/pager_image.h"
#include "link/adaptor_protocol.h"
#include "link/block_map.h"
#include "link/link_trace.h"
#include "link/program_operations.h"
#include "link/read_operations.h"
#include "link/serial_driver.h"
#include "recording_reporter.h"
#include "sim/adaptor.h"
#include "sim/memory_line.h"
#include "tests/common/fixed_year.h"
#include "tests/common/scratch_dir.h"

namespace progtest {
namespace {

// One bench: a pager in its adaptor on an in-memory line, and a session with its own person on it.
struct Bench {
  // The adaptor is declared before the line because the line is built over it. The session comes
  // last and so is destroyed first, while the person and the line it points to still exist.
  Bench(host::VirtualClock& clock, const sim::Eeprom& pager, const std::string& journal)
      : adaptor(Config(), pager), line(adaptor, clock) {
    s.Year = test_common::FixedYear;
    s.SetPerson(&person);
    s.Journal = zlink::JournalLocation{false, false, journal};
    zlink::UseLine(s, &line);
  }
  ~Bench() { zlink::UseLine(s, nullptr); }
  static sim::Config Config() {
    sim::Config config;
    config.require_break = true;
    return config;
  }
  // The image becomes what programming makes of the pager's contents, as after a read.
  void MatchImageToPager() {
    // Loading the fields from the pager's bytes and storing them back puts the image in the form
    // programming gives it. Copying that image back to the pager makes both equal, so a later edit
    // is the only difference the next run finds.
    std::memcpy(s.PagerImage, adaptor.Memory().data(), zlink::kImageBytes);
    image::LoadRicFunctionFields(s);
    image::StoreRicFunctionFields(s);
    image::FinaliseImage(s);
    for (int i = 0; i < zlink::kImageBytes; ++i) adaptor.Poke(i, s.PagerImage[i]);
  }

  sim::Adaptor adaptor;
  sim::MemoryLine line;
  RecordingReporter person;
  zlink::Session s;
};

// Everything of a session a run of another could reach, and what its person and line were given.
struct State {
  // The buffers are copied, not pointed to, so a snapshot keeps its values while the session goes
  // on changing.
  std::vector<std::uint8_t> record, mask, read, presets, verify;
  std::vector<std::int16_t> blocks;
  std::string texts;
  std::vector<int> flags;  // DataEditedFlag ... CriticalErrorFlag, as listed in Of
  std::vector<bool> switches;
  host::SerialLine* line = nullptr;
  std::string lastPath;
  std::int64_t heardMs = 0;
  std::string file;
  std::string traceOperation;
  std::size_t told = 0;  // calls the person had
  long bytesOnLine = 0;
  bool lineOpen = false;
  std::size_t frames = 0;
  sim::Eeprom pager{};
  std::size_t journalBytes = 0;

  static State Of(const Bench& b) {
    const zlink::Session& s = b.s;
    State st;
    // The record is taken as raw bytes, so a change anywhere in it shows without its fields being
    // listed here.
    const auto* rec = reinterpret_cast<const std::uint8_t*>(&s.Record);
    st.record.assign(rec, rec + image::kRecordSize);
    st.mask.assign(s.TransferMask, s.TransferMask + image::kTransferBufferSize);
    st.read.assign(s.ReadBuffer, s.ReadBuffer + image::kTransferBufferSize);
    st.presets.assign(s.PresetValues, s.PresetValues + image::kImageSize);
    st.verify = s.VerifyBuffer;
    st.blocks.assign(std::begin(s.BlockState), std::end(s.BlockState));
    // sizeof takes the whole array, including what follows the terminating zero, so a stray write
    // behind a short text is noticed too.
    for (const auto& t : s.FieldTexts) st.texts += std::string(t, sizeof t) + "|";
    st.texts += std::string(&s.RicDigitTexts[0][0], sizeof s.RicDigitTexts) + "|" +
                std::string(&s.TitleTexts[0][0][0], sizeof s.TitleTexts) + "|" + s.SwitchOnText + "|" +
                s.SerialPortText + "|" + s.SerialNumberText;
    // A failed comparison reports only the element's position, counted from 0 in this order:
    // element 5 is LinkLive, element 7 the pending byte. A new flag goes at the end to keep the
    // positions.
    st.flags = {s.DataEditedFlag, s.DefaultDataFlag,   s.SoftwareId,         s.CharacterSetState,
                s.ReceiverTitleCount, s.LinkLive,      s.Serial.lastIndex,   s.Serial.pending,
                s.CriticalErrorFlag,  s.LastFaultError};
    st.switches = {s.LinkTraceOn, s.ProgressViewOpen, s.Serial.everOpened, s.Serial.gone,
                   s.JournalRunInProgress != nullptr, s.JournalFailureTold, s.LastFaultAborted};
    st.line = s.Serial.line;
    st.lastPath = s.Serial.lastPath;
    st.heardMs = s.Serial.heardMs;
    st.file = s.CurrentFileName;
    st.traceOperation = s.Trace.operation;
    const RecordingReporter& p = b.person;
    // A sum of list lengths is enough as long as the lists only grow: one more call of any of
    // these kinds raises it.
    st.told = p.phases.size() + p.blocks.size() + p.notices.size() + p.messages.size() + p.errors.size() +
              p.refusals.size() + p.asked.size() + p.faults.size();
    st.bytesOnLine = b.line.BytesWritten();
    st.lineOpen = b.line.IsOpen();
    st.frames = b.adaptor.Log().size();
    st.pager = b.adaptor.Memory();
    st.journalBytes = test_common::ReadBytes(s.Journal.path).size();
    return st;
  }
};

// The clock is installed for the whole process, so benches in one test share it. TearDown removes
// it before the member clock_ is destroyed, and by then the benches, local to the test body, are
// gone.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { host::SetClock(&clock_); }
  void TearDown() override { host::SetClock(nullptr); }

  host::VirtualClock clock_;
  test_common::ScratchCwd scratch_{"zel_sessions"};
};

// The values every removed reset put back: a session made after another worked starts from them.
TEST_F(SessionTest, ANewSessionStartsFromTheStartUpValues) {
  {
    // The inner scope ends this bench before the new session is made. Its file name, error flag,
    // trace and read leave values that differ from the start-up ones.
    Bench used(clock_, sim::PlausiblePager(), scratch_.Path() + "/used.jsonl");
    used.s.CurrentFileName = "USED.830";
    used.s.CriticalErrorFlag = 3;
    ASSERT_EQ(zlink::StartLinkTrace(used.s, (scratch_.Path() + "/used.trace").c_str()), "");
    zlink::ReadFullPager(used.s, 0);
    // Shows that the read really changed state; otherwise the comparison below could pass with
    // nothing having been left behind.
    ASSERT_EQ(used.s.SoftwareId, used.adaptor.Settings().id);
    ASSERT_EQ(used.s.BlockState[0], zlink::kBlockRead);
  }
  const zlink::Session fresh;
  // The values are widened to long long so that flags, counts and times fit one table. Where 0
  // would be a real value, as for the port index, the pending byte and the time last heard, the
  // start value is -1.
  const struct {
    const char* name;
    long long value;
    long long start;
  } values[] = {
      {"LinkLive", fresh.LinkLive, 0},
      {"LinkTraceOn", fresh.LinkTraceOn, 0},
      {"ProgressViewOpen", fresh.ProgressViewOpen, 0},
      {"DataEditedFlag", fresh.DataEditedFlag, 0},
      {"DefaultDataFlag", fresh.DefaultDataFlag, 0},
      {"SoftwareId", fresh.SoftwareId, -1},
      {"CharacterSetState", fresh.CharacterSetState, 0},
      {"ReceiverTitleCount", fresh.ReceiverTitleCount, 0},
      {"CriticalErrorFlag", fresh.CriticalErrorFlag, 0},
      {"LastFaultError", fresh.LastFaultError, 0},
      {"LastFaultAborted", fresh.LastFaultAborted, 0},
      {"CurrentFileName length", static_cast<long long>(fresh.CurrentFileName.size()), 0},
      {"line", fresh.Serial.line != nullptr, 0},
      {"plugged line", fresh.Serial.plugged != nullptr, 0},
      {"port ever opened", zlink::PortEverOpened(fresh), 0},
      {"port open", zlink::PortOpen(fresh), 0},
      {"port gone", zlink::PortGone(fresh), 0},
      {"last open status", static_cast<long long>(zlink::LastOpenStatus(fresh)),
       static_cast<long long>(host::OpenStatus::kOpened)},
      {"last open error", zlink::LastOpenError(fresh), 0},
      {"last open path length", static_cast<long long>(zlink::LastOpenPath(fresh).size()), 0},
      {"last open index", zlink::LastOpenIndex(fresh), -1},
      {"pending byte", fresh.Serial.pending, -1},
      {"heard", fresh.Serial.heardMs, -1},
      {"trace runs", static_cast<long long>(fresh.Trace.runs.size()), 0},
      {"trace bytes", static_cast<long long>(fresh.Trace.bytes.size()), 0},
      {"journal run", fresh.JournalRunInProgress != nullptr, 0},
      {"journal failure told", fresh.JournalFailureTold, 0},
      {"verify buffer", static_cast<long long>(fresh.VerifyBuffer.size()), image::kImageSize},
      {"image checksum", static_cast<long long>(image::ImageChecksum(fresh)), 0},
      {"mask allocated", fresh.TransferMask != nullptr, 1},
  };
  for (const auto& v : values) EXPECT_EQ(v.value, v.start) << v.name;
  EXPECT_EQ(fresh.Trace.operation, "[]");
  // ASSERT stops at the first wrong entry, where EXPECT would report one failure for each block.
  for (std::int16_t state : fresh.BlockState) ASSERT_EQ(state, -1);
  // The OR is 0 only when both bytes are 0, so one check covers the two buffers: 0x0F in either
  // gives 15 and fails.
  for (int i = 0; i < image::kTransferBufferSize; ++i) ASSERT_EQ(fresh.TransferMask[i] | fresh.ReadBuffer[i], 0) << i;
}

// Two benches in one process on the same COM number: a's programming run goes to a's pager over
// a's line and touches nothing of b, which read its own pager before and keeps all of it.
TEST_F(SessionTest, ProgrammingOneSessionLeavesAnotherAsItWas) {
  sim::Eeprom otherPager = sim::PlausiblePager();
  // The text is padded with blanks to the full 24 bytes. The two pagers now differ, so contents
  // that crossed from one bench to the other would show.
  std::memcpy(otherPager.data() + 768, "THE OTHER BENCH         ", 24);
  Bench a(clock_, sim::PlausiblePager(), scratch_.Path() + "/a.jsonl");
  Bench b(clock_, otherPager, scratch_.Path() + "/b.jsonl");
  // Must come before the edit at 768, which it would otherwise overwrite with the pager's old
  // text.
  a.MatchImageToPager();
  a.s.CurrentFileName = "A.830";
  b.s.CurrentFileName = "B.830";
  // The read gives b something to lose: an image, block states, an opened port and calls its
  // person received.
  zlink::ReadFullPager(b.s, 0);
  ASSERT_EQ(std::memcmp(b.s.PagerImage, otherPager.data(), zlink::kImageBytes), 0);
  b.s.DataEditedFlag = 1;
  b.s.TransferMask[5] = 0x0F;  // something of its own in every buffer
  b.s.PresetValues[5] = 0x0A;
  // Taken after the last change to b and before a starts, so any difference found later comes from
  // a's work.
  const State before = State::Of(b);

  ASSERT_EQ(zlink::StartLinkTrace(a.s, (scratch_.Path() + "/a.trace").c_str()), "");
  std::memcpy(a.s.PagerImage + 768, "PROGRAMMED ON BENCH A   ", 24);
  a.s.DataEditedFlag = 1;
  {
    // The traced operation lasts for this block only, so it has ended before the trace is stopped
    // and its file is measured.
    const zlink::TracedOperation traced(a.s, "Program options & RIC func");
    zlink::ProgramOptionsAndRicFunc(a.s, 0);
  }
  zlink::StopLinkTrace(a.s);

  // a's run did its work, on a's side alone.
  ASSERT_EQ(a.person.messages.size(), 1u);
  EXPECT_EQ(a.person.messages[0].second, zlink::kProgrammingComplete);
  EXPECT_EQ(std::memcmp(a.adaptor.Memory().data() + 768, "PROGRAMMED ON BENCH A   ", 24), 0);
  EXPECT_EQ(a.s.DataEditedFlag, 0);
  // Blocks are 16 bytes, so address 768 falls in block 48. Its state shows that the block was read
  // back and compared, beyond being sent.
  EXPECT_EQ(a.s.BlockState[768 / zlink::kBlockSize], zlink::kBlockVerified);
  EXPECT_GT(test_common::ReadBytes(a.s.Journal.path).size(), 0u);
  EXPECT_GT(test_common::ReadBytes(scratch_.Path() + "/a.trace").size(), 0u);

  const State after = State::Of(b);
  EXPECT_EQ(after.record, before.record) << "image and record";
  EXPECT_EQ(after.mask, before.mask);
  EXPECT_EQ(after.read, before.read);
  EXPECT_EQ(after.presets, before.presets);
  EXPECT_EQ(after.verify, before.verify);
  EXPECT_EQ(after.blocks, before.blocks);
  EXPECT_EQ(after.texts, before.texts);
  EXPECT_EQ(after.flags, before.flags);
  EXPECT_EQ(after.switches, before.switches);
  // Compared with the bench's own line, since an equal before and after would also pass if both
  // held the wrong one. The file name and the pager's contents are checked against known values in
  // the same way.
  EXPECT_EQ(after.line, &b.line);
  EXPECT_EQ(after.lastPath, before.lastPath);
  EXPECT_EQ(after.heardMs, before.heardMs);
  EXPECT_EQ(after.file, "B.830");
  EXPECT_EQ(after.traceOperation, before.traceOperation);
  EXPECT_EQ(after.told, before.told) << "b's person was told nothing of a's run";
  EXPECT_EQ(after.bytesOnLine, before.bytesOnLine) << "nothing went out on b's line";
  EXPECT_EQ(after.lineOpen, before.lineOpen);
  EXPECT_EQ(after.frames, before.frames);
  EXPECT_EQ(after.pager, otherPager);
  EXPECT_EQ(after.journalBytes, before.journalBytes);
  // The trace was switched on for a alone, and the switch belongs to the session.
  EXPECT_FALSE(b.s.LinkTraceOn);
}

}  // namespace
}  // namespace progtest
