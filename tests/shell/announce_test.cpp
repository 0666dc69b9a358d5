// The announcement handler: crafted datagrams to the loopback listener and each branch of
// the handler, with the connect window replaced by a recorder.

#include "shell_fixture.h"

#include "emulator/emulator.h"
#include "shell/announce.h"
#include "shell/commands.h"
#include "shell/meter.h"
#include "ui/language/language.h"

#include <QTest>
#include <QUdpSocket>

namespace shell_testing {
namespace {

const std::array<std::uint8_t, 6> kUid{0x01, 0x0A, 0xFF, 0x00, 0x10, 0x2B};
// The text form has two uppercase hex digits per byte and keeps leading zeros, so 0x0A gives 0A
// and 0x00 gives 00.
const QString kUidText = QStringLiteral("010AFF00102B");

class AnnounceTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    tcp_ = emu_.AddTcpRange("127.0.0.2", 1);
    std::string error;
    ASSERT_TRUE(emu_.Start(&error)) << error;
    // The port is read after the emulator has started and set before Start() loads the shell, so a
    // lookup made while loading already finds it.
    qputenv("DRAVIK_DEVICE_PORT", QByteArray::number(emu_.TcpPort(tcp_[0])));
    ASSERT_EQ(Start(), shell::LoadResult::Loaded);
    // Records the slot to be connected. The flags use -1 for true and must be set at the moment
    // the connect window opens.
    shell::Windows.ShowConnect = [this] {
      connects_.push_back(ConnectSlot);
      EXPECT_EQ(PollingPaused, -1);
      EXPECT_EQ(DeviceTaskBusy, -1);
      EXPECT_EQ(ModalBusy, -1);
      EXPECT_EQ(ConnectSingleMode, -1);
    };
  }
  void TearDown() override {
    // The shell goes down first, while the emulator can still answer. The variable belongs to the
    // whole process and would otherwise reach later tests.
    ShellFixture::TearDown();
    qunsetenv("DRAVIK_DEVICE_PORT");
    emu_.Stop();
  }
  static QByteArray Datagram(int kind = 9, const std::string& name = "ABC") {
    emulator::Identity id;
    id.uniqueId = kUid;
    id.name = name;
    const auto b = emulator::Emulator::AnnouncementBytes(id, kind);
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
  }
  static DeviceRecord& Slot(int s) { return DeviceTable[std::size_t(s)]; }
  // Fills a slot as a TCP device without going through the handler. Connected is off by default
  // because an announcement from a connected slot's address is dropped.
  void Use(int s, const QString& host, int model, const QString& uid, bool connected = false) {
    Slot(s).InUse = -1;
    Slot(s).Connected = connected ? -1 : 0;
    Slot(s).LinkKind = LinkKindTcp;
    Slot(s).LinkText = host;
    Slot(s).ModelType = std::int16_t(model);
    Slot(s).UniqueId = uid;
  }
  // Skips the socket and passes the reachability result in, so a test can choose it.
  void Announce(const QByteArray& d, const QString& host = QStringLiteral("127.0.0.5"), bool reachable = true) {
    shell::DeviceAnnounce(host, d, reachable);
  }
  std::size_t Boxes() { return Gui().Boxes().size(); }
  static bool Holds(const PairList& l) {
    return std::any_of(l.begin(), l.end(), [](const ListPair& p) { return p.Key == kUidText; });
  }

  emulator::Emulator emu_;
  std::vector<int> tcp_;
  std::vector<int> connects_;
};

TEST_F(AnnounceTest, ListenerTakesAWellFormedDatagramAndAddsTheDevice) {
  if (!UDP->IsListening()) {
    ASSERT_EQ(UDP->Start(), 0);
  }
  QUdpSocket sender;
  ASSERT_TRUE(sender.bind(QHostAddress(QStringLiteral("127.0.0.5")), 0));
  // Name "ABC" and blanks; the full sum is well above 255.
  const QByteArray d = Datagram(9, "ABC");
  Gui().Expect(gui::Answer::Yes);
  ASSERT_EQ(sender.writeDatagram(d, QHostAddress::LocalHost, UDP->Port()), 26);
  // Delivery needs the event loop, which this macro keeps running for up to 3 seconds until the
  // slot is filled.
  QTRY_COMPARE_WITH_TIMEOUT(Slot(1).InUse, std::int16_t(-1), 3000);
  EXPECT_EQ(Slot(1).UniqueId, kUidText);
  EXPECT_EQ(Slot(1).DeviceName, QStringLiteral("ABC"));
  EXPECT_EQ(Slot(1).LinkText, QStringLiteral("127.0.0.5"));
  EXPECT_EQ(Slot(1).ModelType, 9);
  EXPECT_EQ(Slot(1).Connected, 0);
  EXPECT_EQ(connects_, std::vector<int>{1});
  // The flags the recorder saw as -1 must be back at 0, or polling would stay paused after the
  // window closes.
  EXPECT_EQ(PollingPaused, 0);
  EXPECT_EQ(DeviceTaskBusy, 0);
  EXPECT_EQ(ModalBusy, 0);
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_TRUE(Gui().Boxes()[0].text.contains(QStringLiteral("ABC@127.0.0.5 (UDID:010AFF00102B).")));
}

TEST_F(AnnounceTest, MalformedOrUnwantedDatagramsAreDropped) {
  // A whole datagram is 26 bytes; these have 25 and 27.
  QByteArray shortOne = Datagram().left(25), longOne = Datagram() + '\0';
  QByteArray badSum = Datagram();
  badSum[25] = char(badSum[25] + 1);
  QByteArray badMarker = Datagram();
  badMarker[0] = char(0x98);
  // The last byte is the checksum. It goes down by one along with the marker, so the sum still
  // agrees and only the marker is wrong.
  badMarker[25] = char(badMarker[25] - 1);
  for (const QByteArray& d : {shortOne, longOne, badSum, badMarker, Datagram(7)}) {
    Announce(d);
    EXPECT_EQ(Boxes(), 0u);
    EXPECT_EQ(Slot(1).InUse, 0);
  }
  ModalBusy = -1;
  Announce(Datagram());
  // Cleared again so that the next drop can only come from the connected lab client.
  ModalBusy = 0;
  shell::LabClientConnected = -1;
  Announce(Datagram());
  EXPECT_EQ(Boxes(), 0u);
  // An address a connected slot uses, even with a new unique id.
  shell::LabClientConnected = 0;
  Use(3, QStringLiteral("127.0.0.5"), 6, QStringLiteral("FFFFFFFFFFFF"), true);
  Announce(Datagram());
  EXPECT_EQ(Boxes(), 0u);
}

TEST_F(AnnounceTest, AnEmptyNameAndANoAddTheDeviceWithoutConnecting) {
  // No declines only the connection: the device still gets a slot, and its id goes on the asked
  // list.
  Gui().Expect(gui::Answer::No);
  Announce(Datagram(6, ""));
  EXPECT_EQ(Slot(1).InUse, -1);
  EXPECT_EQ(Slot(1).DeviceName, QString());
  EXPECT_TRUE(connects_.empty());
  EXPECT_TRUE(Holds(AskedDeviceList));
}

TEST_F(AnnounceTest, KnownDeviceMovesOnlyWhenItIdentifiesAtTheNewAddress) {
  const QString old = QStringLiteral("127.0.0.9"), host = QStringLiteral("127.0.0.2");
  Use(4, old, 9, kUidText);
  Slot(4).DeviceName = QStringLiteral("OLD");

  // No: nothing in the slot changes, and the device is not asked about again.
  Gui().Expect(gui::Answer::No);
  Announce(Datagram(9, "NEW"), host);
  EXPECT_EQ(Slot(4).LinkText, old);
  EXPECT_EQ(Slot(4).DeviceName, QStringLiteral("OLD"));
  EXPECT_TRUE(Holds(AskedDeviceList));
  Announce(Datagram(9, "NEW"), host);
  EXPECT_EQ(Boxes(), 1u);
  EXPECT_EQ(Slot(4).LinkText, old);

  // Yes, but the device answering there is another one: the slot stays.
  AskedDeviceList.clear();
  // The emulator now reports the id 010203040506 while the datagram claims kUid, and this mismatch
  // has to keep the slot at its old address.
  emu_.SetIdentity(tcp_[0], 0, emulator::Identity{1, 9, "OTHER", {1, 2, 3, 4, 5, 6}});
  Gui().Expect(gui::Answer::Yes);
  Announce(Datagram(9, "NEW"), host);
  EXPECT_EQ(Slot(4).LinkText, old);
  EXPECT_TRUE(connects_.empty());

  // Yes, and the device there has the same unique id: it moves and connects.
  AskedDeviceList.clear();
  emu_.SetIdentity(tcp_[0], 0, emulator::Identity{1, 9, "NEW", kUid});
  Gui().Expect(gui::Answer::Yes);
  Announce(Datagram(9, "NEW"), host);
  EXPECT_EQ(Slot(4).LinkText, host);
  EXPECT_EQ(Slot(4).DeviceName, QStringLiteral("NEW"));
  EXPECT_EQ(connects_, std::vector<int>{4});
  EXPECT_EQ(DeviceTable[0].InUse, 0);  // the probe's slot is left empty
}

// Three announcements give two boxes and one load. The Yes opens the loader, whose recorder sets
// BootloaderLoaded, so the second announcement asks again; its No is followed by no load, and the
// third stays silent.
TEST_F(AnnounceTest, BootLoaderOfferedAgainOnlyAfterALoad) {
  int shown = 0;
  shell::AnnounceCalls.ShowBootloader = [&] {
    ++shown;
    EXPECT_EQ(shell::BootloaderUniqueId, kUidText);
    shell::BootloaderLoaded = -1;
  };
  Gui().Expect(gui::Answer::Yes);
  Announce(Datagram(255));
  Gui().Expect(gui::Answer::No);
  Announce(Datagram(255));
  Announce(Datagram(255));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Boxes(), 2u);
  // A boot loader takes no slot in the device table.
  EXPECT_EQ(Slot(1).InUse, 0);
}

TEST_F(AnnounceTest, UnreachableBootLoaderIsToldButNotOffered) {
  int shown = 0;
  shell::AnnounceCalls.ShowBootloader = [&] { ++shown; };
  Gui().Expect(gui::Answer::Ok);
  Announce(Datagram(255), QStringLiteral("127.0.0.5"), false);
  EXPECT_EQ(Boxes(), 1u);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(shell::BootloaderHost.isEmpty());
}

TEST_F(AnnounceTest, OtherModelAtTheSameAddress) {
  const QString host = QStringLiteral("127.0.0.5");
  // The slot has the announced address but another model and unique id, and it is not connected,
  // so the handler asks instead of dropping the datagram.
  Use(2, host, 6, QStringLiteral("AAAAAAAAAAAA"));
  Gui().Expect(gui::Answer::No);
  Announce(Datagram(9), host);
  EXPECT_TRUE(Holds(AskedDeviceList) && Holds(RefusedDeviceList));
  Announce(Datagram(9), host);
  EXPECT_EQ(Boxes(), 1u);
  EXPECT_EQ(Slot(2).UniqueId, QStringLiteral("AAAAAAAAAAAA"));

  // With both lists empty the device can be asked about again. The two Yes answers go to the
  // removal question and then to the connect question.
  RefusedDeviceList.clear();
  AskedDeviceList.clear();
  Gui().Expect(gui::Answer::Yes);
  Gui().Expect(gui::Answer::Yes);
  Announce(Datagram(9), host);
  EXPECT_EQ(Slot(1).UniqueId, kUidText);
  EXPECT_EQ(Slot(2).InUse, 0);
  EXPECT_EQ(connects_, std::vector<int>{1});
  // Enter removes no device; the connect question that follows discards nothing.
  const auto& boxes = Gui().Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_TRUE(boxes[1].text.contains(GetLangText(QStringLiteral("StrDoyouwanttoremovethe"))));
  EXPECT_EQ(boxes[1].defaultButton, gui::Answer::No);
  EXPECT_EQ(boxes[2].defaultButton, gui::Answer::Yes);
}

TEST_F(AnnounceTest, TakeOverKeepsTheTileAndANoLeavesTheSlot) {
  const QString host = QStringLiteral("127.0.0.5");
  // Same address and model but no unique id yet, so the announced device can take over this record
  // in place.
  Use(3, host, 9, QString());
  Slot(3).TileWindow = 7;
  Slot(3).TileCell = 2;
  Gui().Expect(gui::Answer::No);
  Announce(Datagram(9), host);
  EXPECT_EQ(Slot(3).UniqueId, QString());
  Gui().Expect(gui::Answer::Yes);
  AskedDeviceList.clear();
  Announce(Datagram(9), host);
  EXPECT_EQ(Slot(3).UniqueId, kUidText);
  EXPECT_EQ(Slot(3).TileWindow, 7);
  EXPECT_EQ(Slot(3).TileCell, 2);
  EXPECT_EQ(connects_, std::vector<int>{3});
}

TEST_F(AnnounceTest, FullTableIsSilentAndUnreachableDeviceIsToldThenAsked) {
  // Addresses and twelve-digit ids are distinct, 000000000007 for slot 7, and none matches the
  // announcer, so the full table alone explains the silence.
  for (int s = 1; s <= 32; ++s) Use(s, QStringLiteral("127.0.1.%1").arg(s), 6, QStringLiteral("%1").arg(s, 12, 10, QLatin1Char('0')));
  Announce(Datagram());
  EXPECT_EQ(Boxes(), 0u);
  ResetDeviceTable();

  // Answers are used in order: Ok for the notice, No for the connect question. The device is still
  // entered in slot 1.
  Gui().Expect(gui::Answer::Ok);
  Gui().Expect(gui::Answer::No);
  Announce(Datagram(), QStringLiteral("127.0.0.5"), false);
  ASSERT_EQ(Boxes(), 2u);
  EXPECT_EQ(Gui().Boxes()[0].icon, gui::Icon::Information);
  EXPECT_EQ(Gui().Boxes()[1].buttons, gui::Buttons::YesNo);
  EXPECT_EQ(Slot(1).InUse, -1);
}

}  // namespace
}  // namespace shell_testing
