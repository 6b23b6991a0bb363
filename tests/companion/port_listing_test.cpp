// The port listing: which devices it names, in what order, and what it says of each.
#include "tools/companion/port_listing.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/pty.h"
#include "host/serial_port.h"
#include "link/serial_driver.h"
#include "tests/common/scratch_dir.h"
#include "tools/companion/adaptor_session.h"

namespace {

namespace fs = std::filesystem;

class PortListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = host::OpenPseudoTerminal(&slave_);
    ASSERT_GE(master_, 0);
    fs::create_directories("dev/serial/by-id");
    fs::create_directories("sys");
    for (int i = 1; i <= 4; ++i) unsetenv(("ZEL830_COM" + std::to_string(i)).c_str());
  }
  void TearDown() override {
    for (int i = 1; i <= 4; ++i) unsetenv(("ZEL830_COM" + std::to_string(i)).c_str());
    close(master_);
  }
  static void Uart(const std::string& name, int type) {
    std::ofstream("dev/" + name) << "";
    fs::create_directories("sys/" + name);
    std::ofstream("sys/" + name + "/type") << type << "\n";
  }
  std::vector<companion::PortEntry> List() const {
    return companion::ListPorts({scratch_.Path() + "/dev", scratch_.Path() + "/sys"});
  }
  test_common::ScratchCwd scratch_{"port_listing"};
  int master_ = -1;
  std::string slave_;
};

const companion::PortEntry* Find(const std::vector<companion::PortEntry>& ports, const std::string& name) {
  for (const companion::PortEntry& p : ports)
    if (p.name == name) return &p;
  return nullptr;
}

TEST_F(PortListingTest, ComPortsTellFreeBusyMissingAndNotSerial) {
  std::ofstream("plain.txt") << "x";
  setenv("ZEL830_COM1", slave_.c_str(), 1);
  setenv("ZEL830_COM3", (scratch_.Path() + "/plain.txt").c_str(), 1);
  setenv("ZEL830_COM4", "", 1);
  // COM2 is the same device, held by the adaptor line of another run.
  setenv("ZEL830_COM2", slave_.c_str(), 1);
  {
    const auto ports = List();
    ASSERT_GE(ports.size(), 4u);
    EXPECT_EQ(ports[0].name, "COM1");
    EXPECT_EQ(ports[0].status, host::OpenStatus::kOpened);
    EXPECT_EQ(ports[0].origin, "ZEL830_COM1");
    EXPECT_EQ(companion::PortLine(ports[0]), "COM1  " + slave_ + " (ZEL830_COM1)  free");
    EXPECT_EQ(ports[2].status, host::OpenStatus::kNotSerial);
    EXPECT_EQ(ports[3].status, host::OpenStatus::kMissing);
    EXPECT_EQ(companion::PortLine(ports[3]), "COM4  (ZEL830_COM4 is empty)  missing");
  }
  host::TermiosLine held;
  ASSERT_EQ(held.Open(slave_), host::OpenStatus::kOpened);
  const auto ports = List();
  EXPECT_EQ(ports[1].status, host::OpenStatus::kBusy);
  EXPECT_EQ(companion::PortLine(ports[1]), "COM2  " + slave_ + " (ZEL830_COM2)  busy: in use by another program");
  held.Close();
  EXPECT_EQ(List()[1].status, host::OpenStatus::kOpened);
}

TEST_F(PortListingTest, UnsetComPortsAreTheOnBoardPorts) {
  const auto ports = List();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ports[i].path, "/dev/ttyS" + std::to_string(i));
    EXPECT_EQ(ports[i].origin, "default");
  }
}

TEST_F(PortListingTest, ByIdLinksNameTheirDeviceAndAdaptorsComeInNumberOrder) {
  fs::create_symlink(slave_, "dev/ttyUSB10");
  fs::create_symlink(slave_, "dev/ttyUSB2");
  fs::create_symlink("../../ttyUSB2", "dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
  fs::create_symlink("../../ttyUSB7", "dev/serial/by-id/usb-gone-if00-port0");
  fs::create_symlink("/nonexistent/ttyACM0", "dev/ttyACM0");
  const auto ports = List();
  std::vector<std::string> names;
  for (std::size_t i = 4; i < ports.size(); ++i) names.push_back(ports[i].name.substr(scratch_.Path().size()));
  EXPECT_EQ(names, (std::vector<std::string>{"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
                                             "/dev/serial/by-id/usb-gone-if00-port0", "/dev/ttyUSB2",
                                             "/dev/ttyUSB10", "/dev/ttyACM0"}));
  const companion::PortEntry* ftdi = Find(ports, scratch_.Path() + "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
  ASSERT_NE(ftdi, nullptr);
  EXPECT_EQ(ftdi->device, fs::canonical(slave_).string());
  EXPECT_EQ(ftdi->status, host::OpenStatus::kOpened);
  const companion::PortEntry* gone = Find(ports, scratch_.Path() + "/dev/serial/by-id/usb-gone-if00-port0");
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->device, "?");
  EXPECT_EQ(gone->status, host::OpenStatus::kMissing);
  EXPECT_EQ(companion::PortLine(*gone), gone->path + " -> ?  missing: No such file or directory");
}

TEST_F(PortListingTest, OnBoardPortsOnlyWithAUartBehindThem) {
  Uart("ttyS0", 4);   // a 16550A
  Uart("ttyS1", 0);   // PORT_UNKNOWN: a node the kernel made without hardware
  Uart("ttyS12", 4);
  std::ofstream("dev/ttyS5") << "";  // neither the kernel's type nor a device to ask
  const auto ports = List();
  std::vector<std::string> listed;
  for (std::size_t i = 4; i < ports.size(); ++i) listed.push_back(ports[i].path.substr(scratch_.Path().size()));
  EXPECT_EQ(listed, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS12"}));
  EXPECT_EQ(ports[4].origin, "uart");
  EXPECT_EQ(ports[4].status, host::OpenStatus::kNotSerial);
}

TEST_F(PortListingTest, NoPermissionNamesTheDialoutGroup) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens every device";
  ASSERT_EQ(chmod(slave_.c_str(), 0), 0);
  setenv("ZEL830_COM1", slave_.c_str(), 1);
  const auto ports = List();
  EXPECT_EQ(ports[0].status, host::OpenStatus::kNoPermission);
  EXPECT_NE(companion::PortLine(ports[0]).find("no permission: Permission denied - is the user in the dialout group?"),
            std::string::npos);
}

TEST_F(PortListingTest, JsonCarriesTheSameFacts) {
  setenv("ZEL830_COM1", slave_.c_str(), 1);
  const auto ports = List();
  EXPECT_EQ(companion::PortJson(ports[0]), "{\"name\":\"COM1\",\"path\":\"" + slave_ +
                                               "\",\"device\":\"\",\"origin\":\"ZEL830_COM1\",\"state\":\"free\","
                                               "\"reason\":\"\"}");
  EXPECT_NE(companion::PortJson(ports[1]).find("\"state\":\"missing\""), std::string::npos);
}

// --port as the link is handed it: a COM name its index, a device its path as COM1's device, and
// nothing written to the environment to say so.
TEST_F(PortListingTest, APortIsHandedToTheLinkAsAValue) {
  const struct {
    const char* given;
    int index;
    const char* device;
  } cases[] = {{"COM3", 2, ""}, {"com1", 0, ""}, {"/dev/ttyUSB7", 0, "/dev/ttyUSB7"}, {"COMPORT", 0, "COMPORT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    zlink::Port port{3, "before"};
    std::string problem;
    ASSERT_TRUE(companion::ChoosePort(c.given, &port, &problem)) << problem;
    EXPECT_EQ(port.index, c.index);
    EXPECT_EQ(port.device, c.device);
    EXPECT_EQ(std::getenv("ZEL830_COM1"), nullptr);
  }
  zlink::Port port;
  std::string problem;
  EXPECT_FALSE(companion::ChoosePort("COM9", &port, &problem));
  EXPECT_EQ(zlink::PortPath(zlink::Port{0, "/dev/ttyUSB7"}), "/dev/ttyUSB7");
}

}  // namespace
