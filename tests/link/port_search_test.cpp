#include "link/port_search.h"

#include "link/transport/link_fixture.h"
#include "link/transport/transport.h"

namespace {

using emulator::Fault;

constexpr int kMissing = -1;

// Three silent ports, an RS-485 bus with ids 1 and 2, a USB device, and a port whose
// device answers identify with a wrong marker.
class PortSearchTest : public link_testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    TransportTimeScale = 0.5;  // identify waits 150 ms
    for (int& s : silent_) s = emu.AddUsb();
    bus_ = emu.AddRs485({1, 2});
    usb_ = emu.AddUsb();
    wrong_ = emu.AddUsb();
    StartEmulator();
    for (int s : silent_) emu.InjectFault(s, Fault::Silent, 1000);
    emu.InjectFault(wrong_, Fault::WrongMarker, 1000);
    for (serial::SerialLink& l : SerialLinks)
      l.onConnect = [this, &l](const QString& name, std::int32_t, std::int32_t) {
        (&l == &SerialLinks[0] ? usbTries_ : busTries_).push_back(name);
      };
  }
  // Slot 1 as a connected RS-485 device on the open bus port `port`.
  void OpenBus(std::int16_t port, std::int16_t busId = 1) {
    BusSlot(1, busId, port);
    ASSERT_EQ(SerialLinks[1].Connect(QStringLiteral("COM") + QString::number(port), 115200), 0);
    busTries_.clear();
  }
  static QStringList Names(std::initializer_list<int> ports) {
    QStringList l;
    for (int p : ports) l << QStringLiteral("COM") + QString::number(p);
    return l;
  }
  std::vector<int> Commands(int endpoint) const {
    std::vector<int> c;
    for (const emulator::FrameRecord& r : emu.Frames())
      if (r.endpoint == endpoint) c.push_back(r.Command());
    return c;
  }

  int silent_[3] = {};
  int bus_ = 0, usb_ = 0, wrong_ = 0;
  QStringList usbTries_, busTries_;
};

TEST_F(PortSearchTest, UsbScanSkipsTheBusPortAndReleasesTheFoundDevice) {
  UsePorts({silent_[0], silent_[1], silent_[2], bus_, usb_});
  OpenBus(4);
  UsbSlot(2, 0);
  EXPECT_EQ(FindUsbComPort(2), 5);
  EXPECT_EQ(usbTries_, Names({1, 2, 3, 5}));
  EXPECT_EQ(Slot(2).ComPort, 5);
  EXPECT_EQ(Slot(2).Connected, 0);
  EXPECT_FALSE(SerialLinks[0].IsConnected());
  EXPECT_EQ(Commands(usb_), (std::vector<int>{CmdIdentify, CmdRelease}));
  for (int s : silent_) EXPECT_EQ(Commands(s), (std::vector<int>(3, CmdIdentify)));
  EXPECT_TRUE(Commands(bus_).empty());
  EXPECT_TRUE(SerialLinks[1].IsConnected());
}

TEST_F(PortSearchTest, UsbDeviceOnCom3) {
  UsePorts({silent_[0], kMissing, usb_});
  UsbSlot(2, 0);
  EXPECT_EQ(FindUsbComPort(2), 3);
  EXPECT_EQ(usbTries_, Names({1, 2, 3}));
  EXPECT_EQ(Slot(2).ComPort, 3);
  EXPECT_EQ(Slot(2).Connected, 0);
  EXPECT_FALSE(SerialLinks[0].IsConnected());
  EXPECT_EQ(Commands(usb_), (std::vector<int>{CmdIdentify, CmdRelease}));
}

TEST_F(PortSearchTest, ConnectedUsbSlotGivesItsPortWithoutAScan) {
  UsbSlot(6, 7);
  UsbSlot(2, 0);
  EXPECT_EQ(FindUsbComPort(2), 7);
  EXPECT_TRUE(usbTries_.isEmpty());
  EXPECT_TRUE(emu.Frames().empty());
}

TEST_F(PortSearchTest, WrongMarkerCountsAsNoDevice) {
  UsePorts({wrong_, usb_});
  UsbSlot(2, 0);
  EXPECT_EQ(FindUsbComPort(2), 2);
  EXPECT_EQ(usbTries_, Names({1, 2}));
  EXPECT_EQ(Commands(wrong_), std::vector<int>{CmdIdentify});
}

TEST_F(PortSearchTest, NoDeviceAnywhere) {
  struct Case {
    const char* name;
    std::vector<int> ports;
    bool busOnCom4;
    int tries;
    std::int16_t connectedAfter, comPortAfter;
  } cases[] = {
      {"no port opens: the slot keeps its values", {kMissing}, false, 72, -1, 0},
      {"the bus port is skipped", {kMissing}, true, 71, -1, 0},
      {"a silent port opened", {kMissing, silent_[0]}, false, 72, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> ports = c.ports;
    if (c.busOnCom4) ports = {kMissing, kMissing, kMissing, bus_};
    UsePorts(ports);
    if (c.busOnCom4) {
      OpenBus(4);
    } else {
      Slot(1) = DeviceRecord{};
    }
    UsbSlot(2, 0);
    usbTries_.clear();
    EXPECT_EQ(FindUsbComPort(2), 0);
    EXPECT_EQ(usbTries_.size(), c.tries);
    EXPECT_FALSE(c.busOnCom4 && usbTries_.contains("COM4"));
    EXPECT_EQ(Slot(2).Connected, c.connectedAfter);
    EXPECT_EQ(Slot(2).ComPort, c.comPortAfter);
  }
}

TEST_F(PortSearchTest, SecondBusDeviceUsesTheOpenBus) {
  UsePorts({silent_[0], silent_[1], silent_[2], bus_});
  OpenBus(4, 1);
  BusSlot(3, 2, 0);
  EXPECT_EQ(FindRs485ComPort(3), 4);
  EXPECT_TRUE(busTries_.isEmpty());
  EXPECT_EQ(Slot(3).ComPort, 4);
  EXPECT_EQ(Slot(3).Connected, 0);
  EXPECT_TRUE(SerialLinks[1].IsConnected());
  std::vector<emulator::FrameRecord> f = emu.Frames();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].busId, 2);
  EXPECT_EQ(f[0].Command(), CmdIdentify);
  EXPECT_EQ(f[1].busId, 2);
  EXPECT_EQ(f[1].Command(), CmdRelease);

  // A device that is not on the bus: one identify (three attempts), the bus stays open.
  TransportTimeScale = 0.1;
  BusSlot(4, 9, 0);
  emu.ClearLog();
  EXPECT_EQ(FindRs485ComPort(4), 0);
  EXPECT_TRUE(busTries_.isEmpty());
  EXPECT_EQ(Slot(4).ComPort, 0);
  EXPECT_EQ(Slot(4).Connected, 0);
  EXPECT_TRUE(SerialLinks[1].IsConnected());
  EXPECT_EQ(Slot(1).Connected, -1);
  f = emu.Frames();
  ASSERT_EQ(f.size(), 3u);
  for (const auto& r : f) {
    EXPECT_EQ(r.busId, 9);
    EXPECT_FALSE(r.addressed);
  }
}

TEST_F(PortSearchTest, BusScanSkipsTheUsbPortAndLeavesTheBusOpen) {
  UsePorts({silent_[0], silent_[1], silent_[2], bus_, usb_});
  UsbSlot(5, 5);
  BusSlot(3, 2, 0);
  EXPECT_EQ(FindRs485ComPort(3), 4);
  EXPECT_EQ(busTries_, Names({1, 2, 3, 4}));
  EXPECT_TRUE(SerialLinks[1].IsConnected());
  EXPECT_EQ(SerialLinks[1].Baud(), 115200);
  EXPECT_EQ(Slot(3).ComPort, 4);
  EXPECT_EQ(Slot(3).Connected, 0);
  EXPECT_TRUE(Commands(usb_).empty());
  std::vector<int> onBus;
  for (const emulator::FrameRecord& r : emu.Frames())
    if (r.endpoint == bus_) onBus.push_back(r.busId * 100 + r.Command());
  EXPECT_EQ(onBus, (std::vector<int>{200 + CmdIdentify, 200 + CmdRelease}));
}

// A USB device skips the bus prefix and answers a bus probe: by the unique id of the USB
// slot in use it is passed over. A bus link left open with no bus device connected is
// closed before the USB scan opens that port on the other link object.
TEST_F(PortSearchTest, BusScanPassesOverTheUsbDeviceAndNoPortIsOpenTwice) {
  UsePorts({usb_, bus_});
  emulator::Identity id;
  id.uniqueId = {1, 1, 1, 1, 1, 1};
  emu.SetIdentity(usb_, 0, id);
  UsbSlot(5, 0);
  Slot(5).Connected = 0;
  Slot(5).UniqueId = "010101010101";
  BusSlot(3, 2, 0);
  EXPECT_EQ(FindRs485ComPort(3), 2);
  EXPECT_EQ(busTries_, Names({1, 2}));
  EXPECT_EQ(Commands(usb_), std::vector<int>{CmdIdentify});
  EXPECT_EQ(Slot(3).ComPort, 2);

  ASSERT_EQ(SerialLinks[1].Connect("COM1", 115200), 0);
  Slot(5).Connected = -1;
  EXPECT_EQ(FindUsbComPort(5), 1);
  EXPECT_FALSE(SerialLinks[1].IsConnected());
  EXPECT_EQ(Slot(5).ComPort, 1);

  // A bus slot that stored the USB device's port (an old session): with the USB device
  // off line the port answers as a USB device and the bus is searched; with it connected
  // the port is not opened on the bus link at all.
  for (const bool usbConnected : {false, true}) {
    SCOPED_TRACE(usbConnected);
    Slot(5).Connected = 0;
    if (usbConnected) {
      Slot(5).Connected = -1;
      ASSERT_EQ(SerialLinks[0].Connect("COM1", 57600), 0);
    }
    SerialLinks[1].Disconnect();
    emu.ClearLog();
    busTries_.clear();
    BusSlot(3, 2, 1);
    EXPECT_EQ(FindRs485ComPort(3), 2);
    EXPECT_EQ(Slot(3).ComPort, 2);
    EXPECT_EQ(Commands(usb_).size(), usbConnected ? 0u : 2u);
    // Off line: the stored port opened by the identify, then the search from COM1.
    EXPECT_EQ(busTries_, usbConnected ? Names({2}) : Names({1, 1, 2}));
    EXPECT_EQ(SerialLinks[0].IsConnected(), usbConnected);
  }
}

TEST_F(PortSearchTest, BusScanWithoutAnswerGivesZero) {
  UsePorts({silent_[0], kMissing});
  BusSlot(3, 2, 0);
  EXPECT_EQ(FindRs485ComPort(3), 0);
  EXPECT_EQ(busTries_.size(), 72);
  EXPECT_EQ(Slot(3).ComPort, 0);
  EXPECT_EQ(Slot(3).Connected, 0);
  EXPECT_FALSE(SerialLinks[1].IsConnected());
}

}  // namespace
