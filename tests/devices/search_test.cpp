// The device search: range boxes, the serial scans over the emulator's pseudo-terminals,
// the TCP/IP hosts on 127.0.0.x and taking the results.

#include "devices/search.h"
#include "devices_fixture.h"
#include "link/transport/commands.h"
#include "platform/netlink/device_link_tcp.h"

using namespace devices_testing;

namespace {

class Search : public DevicesFixture {};

// The change handler mirrors the network octets and keeps the start below the end; a
// number out of range stays as typed (never a silently different range).
TEST_F(Search, OctetBoxesMirrorAndOrderButKeepWhatIsOutOfRange) {
  struct Case {
    int box;
    QString typed;
    int checked;  // box to look at
    QString want;
  } cases[] = {
      {1, "300", 1, "300"}, {1, "300", 5, "300"}, {1, "-5", 1, "-5"},  {0, "0", 0, "0"},
      {0, "230", 0, "230"}, {0, "230", 4, "230"}, {3, "255", 3, "255"}, {7, "255", 7, "255"},
      {3, "abc", 3, ""},    {7, "0", 7, "0"},     {7, "10", 7, "10"},  {3, "50", 3, "20"},
      {7, "5", 7, "9"},     {1, "17", 5, "17"},   {5, "x", 5, ""},     {3, "99999999999", 3, "99999999999"},
  };
  for (const auto& c : cases) {
    std::array<QString, 8> boxes{"192", "168", "0", "9", "192", "168", "0", "20"};
    boxes[std::size_t(c.box)] = c.typed;
    search::CorrectOctetBox(boxes, c.box);
    EXPECT_EQ(boxes[std::size_t(c.checked)], c.want) << c.box << " " << c.typed.toStdString();
  }
}

TEST_F(Search, IpRangeChecks) {
  const QString wrong = GetLangText("StrWrongIP"), invalid = GetLangText("StrInvalidIPaddress");
  ASSERT_FALSE(invalid.isEmpty());
  struct Case {
    int box;
    QString typed, want;
  } cases[] = {{3, "300", invalid}, {7, "255", invalid}, {7, "0", invalid}, {0, "0", invalid},
               {0, "224", invalid}, {1, "256", invalid}, {2, "-1", invalid}, {6, "", wrong},
               {0, "1", ""},        {7, "254", ""},      {1, "255", ""},     {2, "0", ""}};
  for (const auto& c : cases) {
    std::array<QString, 8> boxes{"192", "168", "0", "9", "192", "168", "0", "20"};
    boxes[std::size_t(c.box)] = c.typed;
    EXPECT_EQ(search::CheckIpRange(boxes), c.want) << c.box << " " << c.typed.toStdString();
  }
}

TEST_F(Search, IdRangeChecks) {
  const QString wrong = GetLangText("StrWrongID");
  struct Case { QString a, b, want; } cases[] = {
      {"5", "3", wrong}, {"0", "10", wrong + ", Min=1 Max=32"}, {"1", "40", wrong + ", Min=1 Max=32"},
      {"a", "3", wrong}, {"1", "", wrong}, {"2", "2", ""}, {"1", "32", ""}};
  for (const auto& c : cases) {
    std::int16_t a = 0, b = 0;
    EXPECT_EQ(search::CheckIdRange(c.a, c.b, a, b), c.want) << c.a.toStdString() << ".." << c.b.toStdString();
  }
}

TEST_F(Search, ScanListLeavesOutAddressesInUse) {
  SearchIpRange = {127, 0, 0, 1, 127, 0, 0, 5};
  Known(4, LinkKindTcp, 9, "127.0.0.3");
  EXPECT_EQ(search::BuildScanList(),
            (QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.4", "127.0.0.5"}));
  SearchIpRange = {127, 0, 0, 9, 127, 0, 0, 3};
  EXPECT_TRUE(search::BuildScanList().isEmpty());
}

TEST_F(Search, TcpHostsOnLoopbackAreIdentifiedInOrder) {
  const std::uint16_t port = FreePort();
  const int a = emu.AddTcp("127.0.0.2", port);
  const int b = emu.AddTcp("127.0.0.3", port);
  StartEmulator();
  Identity(a, 0, 6, {1, 1, 1, 1, 1, 1}, "FIRST");
  Identity(b, 0, 9, {2, 2, 2, 2, 2, 2}, "SECOND");
  UseDevicePort(port);
  DeviceLinkTcp tcp1;
  ASSERT_EQ(tcp1.Init(33), 0);
  search::SearchRun run;
  run.Tcp = &tcp1;
  search::ResetSearchTable();
  // The first host answers nothing: the second takes connection slot 0.
  search::TakeScanResponse(run, {"127.0.0.9", "127.0.0.2", "127.0.0.3"});
  EXPECT_EQ(run.LastEntry, 1);
  EXPECT_EQ(SearchTable[0].LinkText, "127.0.0.2");
  EXPECT_EQ(SearchTable[0].ModelType, 6);
  EXPECT_EQ(SearchTable[0].DeviceName, "FIRST");
  EXPECT_EQ(SearchTable[0].UniqueId, "010101010101");
  EXPECT_EQ(SearchTable[1].LinkText, "127.0.0.3");
  EXPECT_EQ(SearchTable[1].InUse, -1);
  EXPECT_EQ(SearchTable[2].InUse, 0);
  EXPECT_EQ(emu.FrameCount(a, CmdRelease), 1u);
  EXPECT_EQ(emu.FrameCount(b, CmdRelease), 1u);
  EXPECT_FALSE(tcp1.IsConnected(0));

  // Taken: a device already at 127.0.0.3 is skipped, the other gets a free slot and a tile.
  Known(1, LinkKindTcp, 9, "127.0.0.3");
  SearchCancelled = 0;
  search::TakeSearchResults();
  EXPECT_EQ(DeviceTable[2].InUse, -1);
  EXPECT_EQ(DeviceTable[2].LinkText, "127.0.0.2");
  EXPECT_EQ(DeviceTable[2].Connected, 0);
  EXPECT_EQ(DeviceTable[2].TileCell, 0);
  EXPECT_EQ(DeviceTable[3].InUse, 0);
  EXPECT_EQ(shown, std::vector<std::int16_t>{2});
  EXPECT_EQ(PollingPaused, 0);

  // The same search again finds nothing new.
  SearchCancelled = 0;
  testing_support::TestGui().Expect(gui::Answer::Ok);
  search::TakeSearchResults();
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].text, GetLangText("StrNonewDevicesfound"));
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].title, GetLangText("StrSearchdeviceslc"));
}

TEST_F(Search, UsbScanTriesPortsUntilOneAnswers) {
  const int usb = emu.AddUsb();
  StartEmulator();
  UsePorts({-1, usb});
  Identity(usb, 0, 6, {7, 7, 7, 7, 7, 7}, "ON USB");
  search::SearchRun run;
  search::ResetSearchTable();
  search::ScanUsb(run);
  ASSERT_EQ(run.LastEntry, 0);
  EXPECT_EQ(SearchTable[0].LinkText, "USB");
  EXPECT_EQ(SearchTable[0].ComPort, 2);
  EXPECT_EQ(SearchTable[0].LinkKind, LinkKindUsb);
  EXPECT_EQ(SearchTable[0].DeviceName, "ON USB");
  EXPECT_EQ(emu.FrameCount(usb, CmdRelease), 1u);
  EXPECT_FALSE(SerialLinks[0].IsConnected());

  // A USB device in use with the same model and no unique id yet: not added again.
  Known(1, LinkKindUsb, 6, "USB");
  SearchCancelled = 0;
  testing_support::TestGui().Expect(gui::Answer::Ok);
  search::TakeSearchResults();
  EXPECT_EQ(DeviceTable[2].InUse, 0);
  // Nothing new, and the port that did not open is named with its file and the reason.
  ASSERT_FALSE(testing_support::TestGui().Boxes().empty());
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text,
            "No new devices found\r\n\r\nThe serial port COM1 (/dev/dravik-no-such-port) cannot be opened: No such "
            "file or directory. The device is gone: check that it is plugged in.");

  // A connected USB device stops the scan before any port is tried.
  DeviceTable[1].Connected = -1;
  DeviceTable[1].ComPort = 2;
  search::ResetSearchTable();
  run.LastEntry = -1;
  const std::size_t from = emu.FrameCount();
  search::ScanUsb(run);
  EXPECT_EQ(run.LastEntry, -1);
  EXPECT_EQ(emu.FrameCount(), from);
}

TEST_F(Search, BusScanSkipsIdsInUseAndKeepsTheBusOpen) {
  const int bus = emu.AddRs485({2, 3, 4});
  StartEmulator();
  UsePorts({-1, bus});
  Known(1, LinkKindRs485, 9, "RS-485 ID=03", 3);
  search::SearchRun run;
  search::ResetSearchTable();
  search::ScanRs485(run, 1, 5);
  ASSERT_EQ(run.LastEntry, 1);
  EXPECT_EQ(SearchTable[0].LinkText, "RS-485 ID=02");
  EXPECT_EQ(SearchTable[0].BusId, 2);
  EXPECT_EQ(SearchTable[0].ComPort, 2);
  EXPECT_EQ(SearchTable[1].LinkText, "RS-485 ID=04");
  EXPECT_TRUE(SerialLinks[1].IsConnected());
  for (const auto& f : emu.Frames())
    EXPECT_NE(f.busId, 3) << "an id in use was tried";
  // The release goes to the id the identify reply gave.
  std::size_t releases = 0;
  for (const auto& f : emu.Frames()) releases += f.Command() == CmdRelease && f.addressed;
  EXPECT_EQ(releases, 2u);

  SearchCancelled = 0;
  search::TakeSearchResults();
  EXPECT_EQ(DeviceTable[2].LinkText, "RS-485 ID=02");
  EXPECT_EQ(DeviceTable[3].LinkText, "RS-485 ID=04");
  EXPECT_EQ(DeviceTable[3].BusId, 4);
}

// The USB device skips the bus prefix and answers every bus id on its port. A search
// without the USB box passes it over by the unique id of the USB device in use.
TEST_F(Search, BusScanPassesOverAKnownUsbDevice) {
  const int usb = emu.AddUsb();
  const int bus = emu.AddRs485({2});
  StartEmulator();
  UsePorts({usb, bus});
  Identity(usb, 0, 9, {1, 1, 1, 1, 1, 1});
  Identity(bus, 2, 9, {2, 2, 2, 2, 2, 2});
  Known(1, LinkKindUsb, 9, "USB");
  DeviceTable[1].UniqueId = "010101010101";
  search::SearchRun run;
  search::ResetSearchTable();
  search::ScanRs485(run, 1, 2);
  ASSERT_EQ(run.LastEntry, 0);
  EXPECT_EQ(SearchTable[0].BusId, 2);
  EXPECT_EQ(SearchTable[0].ComPort, 2);
  EXPECT_EQ(SearchTable[0].UniqueId, "020202020202");
  EXPECT_EQ(SearchTable[1].InUse, 0);
  EXPECT_EQ(SerialLinks[1].PortName(), "COM2");
}

TEST_F(Search, AFullTableTakesNothing) {
  for (std::int16_t s = 1; s <= 32; ++s) Known(s, LinkKindTcp, 9, QStringLiteral("10.0.1.%1").arg(s));
  SearchTable[0].InUse = -1;
  SearchTable[0].LinkKind = LinkKindTcp;
  SearchTable[0].LinkText = "10.0.2.1";
  SearchCancelled = 0;
  testing_support::TestGui().Expect(gui::Answer::Ok);
  search::TakeSearchResults();
  EXPECT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  // Cancelled: nothing taken, no box.
  SearchCancelled = -1;
  search::TakeSearchResults();
  EXPECT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(SearchCancelled, 0);
}

}  // namespace

namespace {

TEST_F(Search, CandidatesCutOffMidExchangeAreSkipped) {
  const std::uint16_t port = FreePort();
  const int a = emu.AddTcp("127.0.0.2", port);
  const int b = emu.AddTcp("127.0.0.3", port);
  const int bus = emu.AddRs485({2, 4});
  StartEmulator();
  UsePorts({bus});
  UseDevicePort(port);
  emu.InjectFault(a, emulator::Fault::CloseLink, 1);
  emu.InjectFault(bus, 2, emulator::Fault::Silent, 1);
  DeviceLinkTcp tcp1;
  ASSERT_EQ(tcp1.Init(33), 0);
  search::SearchRun run;
  run.Tcp = &tcp1;
  search::ResetSearchTable();
  search::ScanRs485(run, 1, 4);
  search::TakeScanResponse(run, {"127.0.0.2", "127.0.0.3"});
  ASSERT_EQ(run.LastEntry, 1);
  EXPECT_EQ(SearchTable[0].LinkText, "RS-485 ID=04");
  EXPECT_EQ(SearchTable[1].LinkText, "127.0.0.3");
  EXPECT_EQ(emu.FrameCount(b, CmdRelease), 1u);
  // A release that gets no answer leaves the device found.
  emu.InjectFault(b, emulator::Fault::Silent, 1, 0, 1);
  TransportTimeScale = 0.02;
  search::ResetSearchTable();
  run.LastEntry = -1;
  search::TakeScanResponse(run, {"127.0.0.3"});
  EXPECT_EQ(run.LastEntry, 0);
  EXPECT_EQ(SearchTable[0].InUse, -1);
  EXPECT_EQ(LastLinkResult, -1);
}

}  // namespace
