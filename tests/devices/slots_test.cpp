// Slot procedures, the tile grid and the add-device checks: no device is talked to.

#include <QFont>
#include <QFontMetrics>

#include "devices/add_device.h"
#include "devices/state.h"
#include "devices_fixture.h"
#include "tables/name_tables.h"

using namespace devices_testing;

namespace {

class Slots : public DevicesFixture {};

// Reads the 16 name bytes as hex straight from the header, because GetDeviceName strips spaces and
// so cannot show the padding.
QString HeaderNameBytes(std::int16_t slot) {
  QString s;
  for (int k = 0; k < 16; ++k) s += QString::asprintf("%02X", HeaderTable[std::size_t(slot)].HdrDeviceName(k));
  return s;
}

TEST_F(Slots, ModelCounts) {
  struct Case { std::int16_t model; int in, out; } cases[] = {{0, 2, 4}, {3, 3, 6}, {6, 4, 4}, {9, 4, 8}, {12, 2, 6}, {15, 0, 0}};
  for (const auto& c : cases) {
    DeviceTable[1].ModelType = c.model;
    EXPECT_EQ(InputCountOf(1), c.in) << c.model;
    EXPECT_EQ(OutputCountOf(1), c.out) << c.model;
  }
  // InputCountOf turns a model it does not know into 0; GetInputCount reports the same case as an
  // empty optional, so a caller can tell the two apart.
  DeviceTable[1].ModelType = 15;
  EXPECT_FALSE(GetInputCount(1).has_value());
}

TEST_F(Slots, DeviceNameInHeaderAndRecord) {
  QString ab = QStringLiteral(" AB ");
  SetDeviceName(1, ab);
  // The header takes the text as typed, leading space included, while the record and the caller's
  // string get the trimmed one. The 24 digits become twelve times "20", which fills the field: 4 +
  // 12 = 16 bytes.
  EXPECT_EQ(HeaderNameBytes(1), QStringLiteral("20414220") + QString(24, QLatin1Char('2')).replace("22", "20"));
  EXPECT_EQ(ab, QStringLiteral("AB"));
  EXPECT_EQ(DeviceTable[1].DeviceName, QStringLiteral("AB"));
  EXPECT_EQ(GetDeviceName(1), QStringLiteral("AB"));
  // Only spaces are trimmed: a tab or a line end stays, in the text and in the header.
  QString tabbed = QStringLiteral("\tAB \r\n ");
  SetDeviceName(1, tabbed);
  EXPECT_EQ(tabbed, QStringLiteral("\tAB \r\n"));
  EXPECT_EQ(DeviceTable[1].DeviceName, tabbed);
  EXPECT_EQ(GetDeviceName(1), QStringLiteral("\tAB \r\n"));

  // A longer name never reaches the unique id after the name field.
  HeaderTable[1].HdrUniqueId(0) = 0x5A;
  QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
  SetDeviceName(1, longName);
  EXPECT_EQ(GetDeviceName(1), QStringLiteral("ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(HeaderTable[1].HdrUniqueId(0), 0x5A);

  // WriteHeaderName changes its argument in one direction only: a text over 16 characters keeps
  // its length and just the header copy is cut, while a shorter one is padded in place, here 2 +
  // 14 spaces.
  QString twenty = QStringLiteral("12345678901234567890");
  WriteHeaderName(1, twenty);
  EXPECT_EQ(twenty.size(), 20);
  EXPECT_EQ(GetDeviceName(1), QStringLiteral("1234567890123456"));
  QString two = QStringLiteral("XY");
  WriteHeaderName(1, two);
  EXPECT_EQ(two, QStringLiteral("XY") + QString(14, QLatin1Char(' ')));
  EXPECT_EQ(HeaderTable[1].HdrUniqueId(0), 0x5A);
}

TEST_F(Slots, FitLabelTextShortensAndAlwaysEnds) {
  QFont font;
  const QFontMetrics fm(font);
  const QString name = QStringLiteral("A VERY LONG PRESET NAME");
  EXPECT_EQ(FitLabelText(name, fm, 10000), name);
  // The width is measured from a sample text, so the test holds with whatever font the machine
  // supplies.
  const int width = fm.horizontalAdvance(QStringLiteral("A VERY..."));
  const QString fitted = FitLabelText(name, fm, width);
  EXPECT_TRUE(fitted.endsWith(QStringLiteral("...")));
  EXPECT_LE(fm.horizontalAdvance(fitted), width);
  EXPECT_TRUE(name.startsWith(fitted.chopped(3)));
  // The result must be the longest that fits. fitted.size() - 3 is the number of characters kept,
  // and so the index of the first one dropped: with "A VERY..." that is name[6], and adding it
  // back must exceed the width.
  EXPECT_GT(fm.horizontalAdvance(fitted.chopped(3) + name[fitted.size() - 3] + QStringLiteral("...")), width);
  // Not even "..." fits: it still returns.
  EXPECT_EQ(FitLabelText(name, fm, 1), QStringLiteral("..."));
}

TEST_F(Slots, OutPresetLabelOnlyForTheShownOutputOfAnOpenEditor) {
  int calls = 0;
  QString caption, tip;
  bool mark = false;
  devices::Hooks.SetOutPresetLabel = [&](const QString& c, const QString& t, bool m, int) {
    ++calls, caption = c, tip = t, mark = m;
  };
  Known(1, LinkKindTcp, 9, "127.0.0.1");
  ProgramRecord& p = ProgramTable[1];
  p.OutPreset(1, 0) = 3;  // named and changed
  const QString name = QStringLiteral("MAINS LEFT");
  // Byte 0 holds the state and bytes 1 to 16 the name, padded with spaces. "MAINS LEFT" fills 1 to
  // 10; the tip is expected without the six spaces after it.
  for (int i = 1; i <= 16; ++i) p.OutPreset(1, i) = std::uint8_t(i <= name.size() ? name[i - 1].toLatin1() : ' ');
  // Pages 1 to 4 are the inputs, so page 5 is output 1, whose preset was filled above.
  SelectedPage[1] = 5;
  RefreshOutPresetLabel(1, 5);  // editor closed
  RefreshOutPresetLabel(1, 1);  // input
  // With the editor open, the page number is all that can keep the next call from reaching the
  // hook.
  DeviceTable[1].EditorOpen = -1;
  RefreshOutPresetLabel(1, 6);  // not the page shown
  EXPECT_EQ(calls, 0);
  RefreshOutPresetLabel(1, 5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(tip, name);
  EXPECT_TRUE(mark);
}

TEST_F(Slots, RemoveClosesTheEditorFirstAndResets) {
  Known(3, LinkKindRs485, 6, "RS-485 ID=04", 4);
  DeviceTable[3].EditorOpen = -1;
  std::array<std::int16_t, 2> seen{};
  // The values are copied during the call because the mark in EditorCloseSlot[1] is back to 0 when
  // RemoveDeviceSlot returns.
  devices::Hooks.CloseEditor = [&] { seen = EditorCloseSlot; };
  RemoveDeviceSlot(3);
  EXPECT_EQ(seen[0], 3);
  EXPECT_EQ(seen[1], -1);
  EXPECT_EQ(EditorCloseSlot[1], 0);
  EXPECT_EQ(DeviceTable[3].InUse, 0);
  EXPECT_EQ(DeviceTable[3].LinkKind, LinkKindTcp);
  EXPECT_EQ(SelectedPage[3], 12);
  EXPECT_EQ(closed, std::vector<std::int16_t>{3});
}

TEST_F(Slots, FreedSlotGivesItsCurvesBack) {
  Known(2, LinkKindTcp, 9, "127.0.0.9");
  AppFirCurveMagnitude.Write(2, 0)[5] = 1.5f;
  AllocResponseBuffers(2);  // in use: kept
  EXPECT_TRUE(AppFirCurveMagnitude.Allocated(2, 0));
  // The same AllocResponseBuffers call kept the curve while the slot was in use; after the reset
  // the curve must be gone, or the next device in this slot would start with the old one's data.
  ResetDeviceSlot(2);
  AllocResponseBuffers(2);
  EXPECT_FALSE(AppFirCurveMagnitude.Allocated(2, 0));
}

TEST_F(Slots, OnlineStatusWritesOnlyOnAChange) {
  Known(1, LinkKindTcp, 9, "127.0.0.1");
  int redraws = 0, editor = 0;
  devices::Hooks.TileChanged = [&](std::int16_t) { ++redraws; };
  devices::Hooks.SetEditorStatus = [&](const QString&, std::int32_t) { ++editor; };
  DeviceTable[1].EditorOpen = -1;
  RefreshOnlineStatus(1);
  EXPECT_EQ(devices::TileViews[1].ConnectCaption, OnlineTexts[0]);
  EXPECT_EQ(devices::TileViews[1].ConnectColour, 0xE0E0E0);
  // The count is remembered instead of compared with a fixed number: what matters is that a second
  // refresh in the same state adds nothing to it.
  const int after = redraws;
  RefreshOnlineStatus(1);
  EXPECT_EQ(redraws, after);
  DeviceTable[1].Connected = -1;
  RefreshOnlineStatus(1);
  EXPECT_EQ(devices::TileViews[1].ConnectCaption, OnlineTexts[1]);
  EXPECT_EQ(devices::TileViews[1].ConnectColour, 0x00FF00);
  // Three refreshes but two changes of state, offline at first and then online; the repeated one
  // must not reach the editor either.
  EXPECT_EQ(editor, 2);
}

// --- grid ---

TEST_F(Slots, CellsFillColumnFirstAndPlaceBack) {
  for (std::int16_t s = 1; s <= 8; ++s) {
    Known(s, LinkKindTcp, 9, QStringLiteral("127.0.0.%1").arg(s));
    AssignTileCell(s);
    EXPECT_EQ(DeviceTable[std::size_t(s)].TileCell, s - 1);
  }
  PlaceTile(7);  // cell 6: column 1, row 0
  EXPECT_EQ(devices::TileViews[7].Top, 100 + 60);
  EXPECT_EQ(devices::TileViews[7].Left, 4200 + 100);
  // Placing and locating must be inverse over the whole grid of 6 columns by 6 rows, or a tile
  // dropped where it already stands would move.
  for (std::int16_t c = 0; c < 36; ++c) {
    DeviceTable[1].TileCell = c;
    PlaceTile(1);
    EXPECT_EQ(CellAtPosition(devices::TileViews[1].Top, devices::TileViews[1].Left), c);
  }
  // 255 lies outside the grid. PlaceTile then stores cell 20, even though cell 0 is free here. 20
  // = 3 x 6 + 2 is column 3, row 2, so Left is 100 + 3 x 4100 + 100 = 12500.
  DeviceTable[1].TileCell = 255;
  PlaceTile(1);
  EXPECT_EQ(DeviceTable[1].TileCell, 20);
  EXPECT_EQ(devices::TileViews[1].Left, 12400 + 100);
  EXPECT_EQ(devices::TileViews[1].Top, 2100 + 60);
}

TEST_F(Slots, CellAtPositionClampsToTheEdges) {
  // Columns start at 100 + 4100 x column and rows at 100 + 1000 x row, and a start belongs to its
  // own cell. So 20600 is already column 5 (cell 30) while 20599 is still column 4, and top 1100
  // with left 4200 gives 1 x 6 + 1 = 7.
  struct Case { double top, left; int cell; } cases[] = {
      {-500, -500, 0}, {50, 20599, 4 * 6}, {50, 20600, 30}, {99999, 99999, 35}, {5100, 50, 5}, {1100, 4200, 7}, {1099, 4199, 0}};
  for (const auto& c : cases) EXPECT_EQ(CellAtPosition(c.top, c.left), c.cell) << c.top << "," << c.left;
}

TEST_F(Slots, DropSwapsOrMoves) {
  Known(1, LinkKindTcp, 9, "127.0.0.1");
  Known(2, LinkKindTcp, 9, "127.0.0.2");
  AssignTileCell(1);
  AssignTileCell(2);
  // The position is that of a tile placed in row 1, column 0, with its inset of 60 down and 100
  // across. The cell is taken, so tile 2 goes to the cell tile 1 leaves.
  DropTile(1, 1100 + 60, 100 + 100);  // onto tile 2's cell
  EXPECT_EQ(DeviceTable[1].TileCell, 1);
  EXPECT_EQ(DeviceTable[2].TileCell, 0);
  DropTile(1, 3100, 8300);  // empty cell 15 (row 3, column 2)
  EXPECT_EQ(DeviceTable[1].TileCell, 15);
  EXPECT_EQ(DeviceTable[2].TileCell, 0);
}

// Rounds towards minus infinity; a plain cast to int would give -2 for -2.5.
TEST_F(Slots, RoundDown) {
  EXPECT_EQ(RoundDown(2.5), 2);
  EXPECT_EQ(RoundDown(-2.5), -3);
  EXPECT_EQ(RoundDown(-3), -3);
}

TEST_F(Slots, InfoListShowsUnknownsAsQuestionMarks) {
  Known(4, LinkKindTcp, 6, "127.0.0.4");
  const MenuItems items = DeviceInfoItems(4);
  EXPECT_TRUE(items[5].Visible);
  EXPECT_FALSE(items[6].Visible);
  EXPECT_EQ(items[0].Caption, GetLangText("StrDeviceModel") + ": " + ModelNames[6]);
  EXPECT_EQ(items[2].Caption, GetLangText("StrFwVersion") + ":   ?");
  EXPECT_EQ(items[3].Caption, GetLangText("StrUniqueiDlc") + ":    ?");
  EXPECT_EQ(items[5].Caption, GetLangText("StrStatus") + ":       " + OnlineTexts[0]);
  // The first list is a snapshot; the text set here shows up only in a list built afterwards.
  FirmwareText[4] = "2.10";
  EXPECT_EQ(DeviceInfoItems(4)[2].Caption, GetLangText("StrFwVersion") + ":   2.10");
}

// Opening takes one of three paths: with no editor open it is shown, for the slot already being
// edited it is raised, and for another slot the same editor is filled again through InitGUI after
// the flags and tool windows of the old slot are dealt with.
TEST_F(Slots, EditorOpensSwitchesOrRaises) {
  Known(1, LinkKindTcp, 9, "127.0.0.1");
  Known(2, LinkKindTcp, 9, "127.0.0.2");
  int showed = 0, raised = 0, inits = 0;
  std::int16_t toolClosed = 0;
  devices::Hooks.ShowEditor = [&] { ++showed; };
  devices::Hooks.RaiseEditor = [&] { ++raised; };
  // The check inside the hook also catches a call for slot 1, whose first opening must go through
  // ShowEditor.
  devices::Hooks.InitGUI = [&](std::int16_t s) { ++inits; EXPECT_EQ(s, 2); };
  devices::Hooks.CloseToolWindowsOf = [&](std::int16_t s) { toolClosed = s; };
  OpenDeviceEditor(1);
  EXPECT_EQ(showed, 1);
  EXPECT_EQ(EditorTargetSlot, 1);
  EXPECT_EQ(DeviceTable[1].EditorOpen, -1);
  EXPECT_EQ(devices::TileViews[1].NameColour, EditOpenColour);
  OpenDeviceEditor(1);
  EXPECT_EQ(raised, 1);
  OpenDeviceEditor(2);
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(toolClosed, 1);
  EXPECT_EQ(DeviceTable[1].EditorOpen, 0);
  EXPECT_EQ(DeviceTable[2].EditorOpen, -1);
  EXPECT_EQ(devices::TileViews[1].NameColour, 0xE0E0E0);
  EXPECT_EQ(PollingPaused, 0);
}

TEST_F(Slots, RemoveRefusedWhileEditedOrInAGroup) {
  auto& g = testing_support::TestGui();
  Known(5, LinkKindTcp, 9, "127.0.0.5");
  DeviceTable[5].EditorOpen = -1;
  // Two answers are queued, one for each refusal below, since every refusal shows a box.
  g.Expect(gui::Answer::Ok);
  g.Expect(gui::Answer::Ok);
  EXPECT_FALSE(RemoveDeviceFromTile(5));
  DeviceTable[5].EditorOpen = 0;
  GroupTable[2].InUse = -1;
  // Membership holds four inputs per slot, so slot 5, input B is entry 5 x 4 + 1 = 21. It counts
  // only while its group is in use.
  GroupTable[2].Membership[5 * 4 + 1] = -1;
  EXPECT_FALSE(RemoveDeviceFromTile(5));
  ASSERT_EQ(g.Boxes().size(), 2u);
  EXPECT_EQ(g.Boxes()[0].text, GetLangText("StrCantremovedevice") + ", " + GetLangText("StrEditwindowisopen"));
  EXPECT_EQ(g.Boxes()[1].text, GetLangText("StrCantremovedevice") + ", " + GetLangText("StritispresentinaGroup"));
  EXPECT_EQ(g.Boxes()[1].title, GetLangText("StrRemoveDevice"));
  EXPECT_EQ(DeviceTable[5].InUse, -1);
  EXPECT_EQ(ModalBusy, 0);
  // Answered No: nothing happens.
  GroupTable[2].InUse = 0;
  // The membership entry is still set, but its group is now free, so it no longer blocks the
  // removal and the box that comes up is the question itself.
  g.Expect(gui::Answer::No);
  EXPECT_FALSE(RemoveDeviceFromTile(5));
  EXPECT_EQ(DeviceTable[5].InUse, -1);
}

// --- groups ---

TEST_F(Slots, GroupRecordDefaultsAreTheFreeTemplate) {
  ResetGroups();
  const GroupRecord& r = GroupTable[7];
  EXPECT_EQ(r.InUse, 0);
  EXPECT_EQ(r.WindowHandle, 255);
  EXPECT_EQ(r.Reserved5, 255);
  // The gain is split over two bytes, high first: 2 x 256 + 88 = 600.
  EXPECT_EQ(r.Params.GainHigh * 256 + r.Params.GainLow, 600);
  EXPECT_EQ(r.Params.Reserved7, (std::array<std::uint8_t, 4>{250, 244, 232, 208}));
  EXPECT_EQ(r.Reserved9[255], 255);
  EXPECT_EQ(r.Reserved11[3 * 256 + 255], 255);
  // The run of 255 ends at entry 1023; from this entry on the template holds 0.
  EXPECT_EQ(r.Reserved11[4 * 256], 0);
  EXPECT_EQ(r.Reserved13, 2);
  // Compares addresses: both names must stand for one object, so that a value set through one is
  // seen through the other.
  EXPECT_EQ(&InputGroupHeld, &GroupConflict);
}

// --- add device ---

class AddDevice : public DevicesFixture {
 protected:
  // Puts the globals AddDeviceFromEntry reads into a known state: the choice as model then kind,
  // the first free slot, and a result of 0. The octets are kept in a member because the call
  // rewrites them and tests look at them afterwards.
  bool Add(std::int16_t kind, std::int16_t model, std::int16_t id = 1,
           std::array<QString, 4> ip = {"192", "168", "0", "1"}) {
    AddDeviceChoice = {model, kind};
    AddDeviceSlot = FindFreeSlot();
    AddDeviceResult = 0;
    boxes = ip;
    return AddDeviceFromEntry(id, boxes);
  }
  static std::int16_t FindFreeSlot() {
    for (std::int16_t s = 1; s <= 32; ++s)
      if (DeviceTable[std::size_t(s)].InUse == 0) return s;
    return 255;
  }
  std::array<QString, 4> boxes;
};

TEST_F(AddDevice, RefusalsAndAcceptances) {
  auto& g = testing_support::TestGui();
  ASSERT_TRUE(Add(LinkKindUsb, 6));
  EXPECT_EQ(DeviceTable[1].LinkText, "USB");
  EXPECT_EQ(DeviceTable[1].DeviceName, ModelNames[6]);
  EXPECT_TRUE(DeviceTable[1].UniqueId.isEmpty());
  EXPECT_EQ(AddDeviceResult, -1);
  ASSERT_TRUE(Add(LinkKindRs485, 9, 7));
  EXPECT_EQ(DeviceTable[2].LinkText, "RS-485 ID=07");
  EXPECT_EQ(DeviceTable[2].BusId, 7);
  ASSERT_TRUE(Add(LinkKindTcp, 9, 1, {"192", "168", "000", "010"}));
  EXPECT_EQ(DeviceTable[3].LinkText, "192.168.0.10");
  // USB is refused per model: 9 is accepted beside the 6 in slot 1, while a second 6 is the first
  // refusal below.
  ASSERT_TRUE(Add(LinkKindUsb, 9));  // another model over USB

  // These cases lean on the devices added above. Id 7 is taken although the model differs, and
  // "10.4" rounds to 10, which makes the address that of slot 3.
  struct Case {
    std::int16_t kind, model, id;
    std::array<QString, 4> ip;
    const char* key;
  } refused[] = {
      {LinkKindUsb, 6, 1, {}, "StrDevicewithUSBisalreadyqdded"},
      {LinkKindRs485, 6, 0, {}, "StrInvalidID"},
      {LinkKindRs485, 6, 7, {}, "StrDevicewithsameIDisalreadyadded"},
      {LinkKindTcp, 6, 1, {"192", "168", "0", "10.4"}, "StrDevicewithIPaddressalreadyadded"},
      {LinkKindTcp, 6, 1, {"192", "", "0", "1"}, "StrInvalidIPaddress"},
      {LinkKindTcp, 6, 1, {"192", "1a", "0", "1"}, "StrInvalidIPaddress"},
      {LinkKindTcp, 6, 1, {"192", "168", "256", "1"}, "StrInvalidIPaddress"},
      {LinkKindTcp, 6, 1, {"192", "168", "-1", "1"}, "StrInvalidIPaddress"},
      {LinkKindTcp, 6, 1, {"192", "nan", "0", "1"}, "StrInvalidIPaddress"},
      {LinkKindTcp, 6, 1, {"192", "1e999", "0", "1"}, "StrInvalidIPaddress"},
      {LinkKindTcp, 6, 1, {"192", "99999999", "0", "1"}, "StrInvalidIPaddress"},
  };
  for (const auto& c : refused) {
    // The whole table is copied so that the loop can show a refusal left the link text of every
    // slot alone, not just that of the target slot.
    const auto before = DeviceTable;
    const std::size_t boxesBefore = g.Boxes().size();
    g.Expect(gui::Answer::Ok);
    EXPECT_FALSE(Add(c.kind, c.model, c.id, c.ip)) << c.key;
    ASSERT_EQ(g.Boxes().size(), boxesBefore + 1) << c.key;
    EXPECT_EQ(g.Boxes().back().text, GetLangText(c.key));
    EXPECT_EQ(g.Boxes().back().title, GetLangText("StrCantadddevice"));
    EXPECT_EQ(AddDeviceResult, 0);
    for (int s = 0; s < 33; ++s) EXPECT_EQ(DeviceTable[std::size_t(s)].LinkText, before[std::size_t(s)].LinkText);
  }
  // Boxes passed before a bad one keep their rewritten text; halves round to even.
  g.Expect(gui::Answer::Ok);
  EXPECT_FALSE(Add(LinkKindTcp, 6, 1, {"010", "2.5", "x", "1"}));
  EXPECT_EQ(boxes[0], "10");
  EXPECT_EQ(boxes[1], "2");
}

TEST_F(AddDevice, IdListOffersOnlyFreeIds) {
  Known(1, LinkKindRs485, 6, "RS-485 ID=01", 1);
  Known(2, LinkKindRs485, 6, "RS-485 ID=02", 2);
  EXPECT_EQ(LowestFreeRs485Id(), 3);
  // The argument is the id currently chosen: it is the one that comes back checked.
  const MenuItems items = AddDeviceIdItems(3);
  EXPECT_FALSE(items[0].Visible);
  EXPECT_FALSE(items[1].Visible);
  EXPECT_FALSE(items[2].Visible);
  EXPECT_TRUE(items[3].Visible && items[3].Checked);
  EXPECT_EQ(items[32].Caption, "ID = 32");
  const MenuItems models = AddDeviceModelItems();
  // Counting over the whole list proves that no model besides 6 and 9 is offered.
  int visible = 0;
  for (const auto& m : models) visible += m.Visible;
  EXPECT_EQ(visible, 2);
  EXPECT_TRUE(models[6].Visible && models[9].Visible);
}

}  // namespace
