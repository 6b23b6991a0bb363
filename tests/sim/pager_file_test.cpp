// EEPROM files of the simulator: record and raw image, and the record checksum.
#include "sim/pager_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Checks that pager EEPROM images survive sim::SavePagerFile and sim::LoadPagerFile, both as the
// 8684-byte record and as the raw 8192-byte image. SetUp makes a fresh directory under /tmp and
// keeps its path in dir; the tests that need files write there, read the bytes back through
// Contents and compare them at fixed offsets. TearDown removes the files and then the directory.
class PagerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/zel830-simfile-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so a test that writes under a new file name must add
    // it to this list.
    for (const char* name : {"a.830", "b.bin", "c.830", "short.830"}) std::remove((dir + "/" + name).c_str());
    rmdir(dir.c_str());
  }
  std::vector<std::uint8_t> Contents(const std::string& path) {
    std::vector<std::uint8_t> data;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      // An int, so that a 0xFF byte (255) stays distinct from EOF.
      int c;
      while ((c = std::fgetc(f)) != EOF) data.push_back(static_cast<std::uint8_t>(c));
      std::fclose(f);
    }
    return data;
  }
  std::string dir;
};

TEST_F(PagerFileTest, ChecksumOfKnownInputs) {
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  // A plain sum of the bytes would be 0x0126 here and 0x13EC for the twenty 0xFF below, so neither
  // expected value comes from mere addition.
  EXPECT_EQ(sim::RecordChecksum(abc, 3), 0x00AB);
  std::vector<std::uint8_t> ff(20, 0xFF);
  EXPECT_EQ(sim::RecordChecksum(ff.data(), 20), 0x683C);
}

TEST_F(PagerFileTest, NewRecordIsACompleteConfigurationFile) {
  sim::PagerFile file;
  file.eeprom = sim::PlausiblePager();
  std::string error;
  ASSERT_EQ(sim::SavePagerFile(dir + "/a.830", file, &error), 1) << error;
  const std::vector<std::uint8_t> data = Contents(dir + "/a.830");
  ASSERT_EQ(data.size(), 8684u);
  EXPECT_EQ(std::string(data.begin(), data.begin() + 7), std::string("ZEL830\0", 7));
  EXPECT_TRUE(std::equal(file.eeprom.begin(), file.eeprom.end(), data.begin() + 13));
  EXPECT_EQ(data[8679], 1);
  // Low byte first: 8684 is 0x21EC, so byte 8680 holds 0xEC and byte 8681 holds 0x21.
  EXPECT_EQ(data[8680] | data[8681] << 8, 8684);
  EXPECT_EQ(data[8682] | data[8683] << 8, sim::RecordChecksum(data.data(), 8682));
}

TEST_F(PagerFileTest, SaveNeverWritesThroughALinkAtItsTemporaryName) {
  const std::string save = dir + "/a.830", victim = dir + "/c.830";
  { std::ofstream(victim) << "v"; }
  ASSERT_EQ(symlink(victim.c_str(), (save + ".tmp").c_str()), 0);
  sim::PagerFile file;
  file.eeprom = sim::PlausiblePager();
  std::string error;
  ASSERT_EQ(sim::SavePagerFile(save, file, &error), 1) << error;
  EXPECT_EQ(Contents(victim), std::vector<std::uint8_t>{'v'});
  struct stat st {};
  ASSERT_EQ(lstat(save.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Contents(save).size(), 8684u);
  EXPECT_NE(lstat((save + ".tmp").c_str(), &st), 0);
}

TEST_F(PagerFileTest, LoadedRecordKeepsItsOtherBlocks) {
  sim::PagerFile file;
  file.eeprom = sim::PlausiblePager();
  std::string error;
  ASSERT_EQ(sim::SavePagerFile(dir + "/a.830", file, &error), 1);
  std::vector<std::uint8_t> data = Contents(dir + "/a.830");
  data[8300] = 'Q';  // a sales-specification byte
  std::FILE* f = std::fopen((dir + "/a.830").c_str(), "wb");
  // The checksum at 8682 is not recomputed for the changed byte, yet the load below must return 1.
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);

  sim::PagerFile loaded;
  ASSERT_EQ(sim::LoadPagerFile(dir + "/a.830", &loaded, &error), 1) << error;
  EXPECT_EQ(loaded.eeprom, file.eeprom);
  loaded.eeprom[0x300] = 0x5A;
  ASSERT_EQ(sim::SavePagerFile(dir + "/c.830", loaded, &error), 1);
  const std::vector<std::uint8_t> saved = Contents(dir + "/c.830");
  ASSERT_EQ(saved.size(), 8684u);
  EXPECT_EQ(saved[8300], 'Q');
  EXPECT_EQ(saved[13 + 0x300], 0x5A);
  EXPECT_EQ(saved[8682] | saved[8683] << 8, sim::RecordChecksum(saved.data(), 8682));
}

TEST_F(PagerFileTest, RawImagesAndWrongLengths) {
  sim::PagerFile file;
  file.eeprom = sim::PlausibleSmallPager();
  std::string error;
  ASSERT_EQ(sim::SavePagerFile(dir + "/b.bin", file, &error), 1);
  EXPECT_EQ(Contents(dir + "/b.bin").size(), 8192u);
  sim::PagerFile loaded;
  ASSERT_EQ(sim::LoadPagerFile(dir + "/b.bin", &loaded, &error), 1);
  EXPECT_EQ(loaded.eeprom, file.eeprom);
  EXPECT_TRUE(loaded.record.empty());

  std::FILE* f = std::fopen((dir + "/short.830").c_str(), "wb");
  // 7717 bytes match neither the record's 8684 nor the raw image's 8192.
  std::fwrite(file.eeprom.data(), 1, 7717, f);
  std::fclose(f);
  EXPECT_EQ(sim::LoadPagerFile(dir + "/short.830", &loaded, &error), 0);
  EXPECT_NE(error.find("8684"), std::string::npos);
  EXPECT_EQ(sim::LoadPagerFile(dir + "/missing.830", &loaded, &error), 0);
}

// A pager of a series is saved under its serial number, put in before the file name's extension.
TEST(SeriesSavePathTest, SerialNumberGoesBeforeTheExtension) {
  const struct {
    const char* path;
    const char* saved;
  } cases[] = {
      {"out.830", "out-0012345679.830"},
      {"/tmp/batch/pager.bin", "/tmp/batch/pager-0012345679.bin"},
      {"/tmp/batch.d/pager", "/tmp/batch.d/pager-0012345679"},
      {"pager", "pager-0012345679"},
      {".830", ".830-0012345679"},
      {"a.b.830", "a.b-0012345679.830"},
  };
  for (const auto& c : cases) EXPECT_EQ(sim::SeriesSavePath(c.path, "0012345679"), c.saved) << c.path;
}

}  // namespace
