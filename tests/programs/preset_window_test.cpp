/*
 * Exercises the listing of channel presets, the rules for ticking outputs, the preset window and
 * the load into devices. The fixture writes preset files to its own folder and makes it
 * LastPresetFolder, which the window lists when it opens. Tests then fill the device tables,
 * select a list row, tick outputs and load, and compare the result with the tables and with the
 * frames the emulator received. A message box needs its answer queued before the click that opens
 * it. Devices must be set up before the window is created.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>

#include "link/transport/commands.h"
#include "programs/browse_folder.h"
#include "programs/channel_preset.h"
#include "programs/preset_assignments.h"
#include "programs/windows/frm_preset_ch_device.h"
#include "programs_fixture.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_v_scroll.h"

namespace {

using programs_testing::Bytes;

using programs_testing::Gallery;

// Outputs are numbered slot * 8 + output throughout: 8 is the first output of slot 1, and 24 + 3
// is output 3 of slot 3. Channel numbers count the four inputs first, so output 0 is channel 4.
class PresetWindowTest : public programs_testing::ProgramsFixture {
 protected:
  void SetUp() override {
    ProgramsFixture::SetUp();
    folder = dir.filePath(QStringLiteral("presets/"));
    QDir().mkpath(folder);
    // The window reads this global when it is constructed, so it must be set before a test creates
    // one.
    LastPresetFolder = folder;
  }
  // A preset saved from output `ch` in crossover mode `mode`, through a scratch slot.
  Bytes Preset(const QString& name, std::int16_t ch, int mode, std::uint32_t seed = 1) {
    // Slot 31 stands clear of the slots that the tests give to devices. The mode belongs to the
    // output, hence ch - 4: channel 6 sets the mode of output 2.
    Known(31, 9, LinkKindTcp, seed);
    ProgramTable[31].OutXoverMode(ch - 4) = std::uint8_t(mode);
    const Bytes b = programs::BuildChannelPresetFile(31, ch, name);
    PutFile(folder + name + QStringLiteral(".chn"), b);
    // The scratch slot is emptied again, otherwise the window would show a row for it.
    DeviceTable[31] = DeviceRecord{};
    return b;
  }
  // Counts the frames that one endpoint received since frame number `from`, so traffic to other
  // devices does not blur the figure.
  int Frames(int ep, std::size_t from) const {
    int n = 0;
    for (const auto& f : FramesFrom(from)) n += f.endpoint == ep;
    return n;
  }
  QString folder;
};

// Entries are ordered by crossover mode and then by name, so "delta" comes before "zeta" in mode 0
// and "alpha" comes last with mode 3. The mode also picks the prefix.
TEST_F(PresetWindowTest, ListOrderPrefixesAndInvalidFiles) {
  EXPECT_TRUE(programs::ListPresets(folder).empty());
  Preset(QStringLiteral("zeta"), 4, 0);
  Preset(QStringLiteral("alpha"), 5, 3);
  // Kept as the sound original for three copies, each damaged in one place, so each rejection has
  // a single cause.
  const Bytes good = Preset(QStringLiteral("beta"), 11, 1);
  Preset(QStringLiteral("gamma"), 6, 2);
  Preset(QStringLiteral("delta"), 7, 0);
  Bytes magic = good, s3 = good, block = good;
  magic[0] = 23;
  s3[2] = 3;
  // Flips all bits of one byte further into the file, past the leading words that the other two
  // copies change.
  block[30] ^= 0xFF;
  PutFile(folder + "wrong.chn", magic);
  PutFile(folder + "s3.chn", s3);
  PutFile(folder + "block.chn", block);
  // Mode 4 lies past the four modes with a prefix, so this file is left out although it was
  // written in the normal way.
  Preset(QStringLiteral("mode4"), 4, 4);
  Preset(QStringLiteral("Upper"), 4, 0);
  // The extension is matched with its case, so "Upper.CHN" is not listed. The directory made next
  // has the right extension but is no file.
  QFile::rename(folder + "Upper.chn", folder + "Upper.CHN");
  QDir().mkpath(folder + "dir.chn");
  const auto list = programs::ListPresets(folder);
  QStringList texts;
  for (const auto& e : list) texts << programs::PresetEntryText(e);
  EXPECT_EQ(texts, (QStringList{"[XOVER-IIR + 8PEQ] - delta", "[XOVER-IIR + 8PEQ] - zeta",
                                "[XOVER-XAL + 8PEQ] - beta", "[XOVER-FIR + 8PEQ] - gamma",
                                "[XOVER-IIR + FIR + 4PEQ] - alpha"}));
  // The window shows them with the first selected; a tick with an empty list warns.
  Known(1, 9, LinkKindTcp, 1);
  FrmPresetChDevice w;
  EXPECT_EQ(w.List()->count(), 5);
  EXPECT_EQ(w.List()->currentRow(), 0);
  // Emptying the folder and choosing it again shows that browsing rereads the disk even when the
  // path stays the same.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  Gui().ExpectPath(folder);
  w.ClickBrowse();
  EXPECT_EQ(w.List()->count(), 0);
  Gui().Expect(gui::Answer::Ok);
  w.ClickCheck(8);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrMsgboxChn_0"));
  EXPECT_FALSE(w.Assignments()[8].Assigned());
}

TEST_F(PresetWindowTest, TicksFollowLinksLocksAndTheSelection) {
  Known(1, 9, LinkKindTcp, 1);
  // LinkFlags is indexed by channel, so entries 5 to 7 link outputs 1, 2 and 3. Output 0 stays
  // outside the set.
  FirTable[1].LinkFlags[5] = FirTable[1].LinkFlags[6] = FirTable[1].LinkFlags[7] = 1;
  programs::PresetAssignments t{};
  const programs::PresetEntry a{QStringLiteral("A"), 2}, b{QStringLiteral("B"), 0};
  // A null entry stands for no selected preset and is refused before anything is assigned.
  EXPECT_EQ(programs::TickOutput(t, 8 + 1, nullptr, folder), programs::TickResult::NoSelection);
  EXPECT_EQ(programs::TickOutput(t, 8 + 1, &a, folder), programs::TickResult::Done);
  for (int o : {1, 2, 3}) {
    EXPECT_EQ(t[std::size_t(8 + o)].Name, QStringLiteral("A")) << o;
    EXPECT_EQ(t[std::size_t(8 + o)].Folder, folder);
    EXPECT_EQ(t[std::size_t(8 + o)].Mode, 2);
  }
  EXPECT_FALSE(t[8].Assigned());
  EXPECT_EQ(programs::TickOutput(t, 8 + 4, &b, folder), programs::TickResult::Done);
  EXPECT_EQ(programs::CheckLookOf(t[9], QStringLiteral("A")), programs::CheckLook::Selected);
  EXPECT_EQ(programs::CheckLookOf(t[12], QStringLiteral("A")), programs::CheckLook::Other);
  // Preset names are compared with their case: "a" is not the assigned "A".
  EXPECT_EQ(programs::CheckLookOf(t[9], QStringLiteral("a")), programs::CheckLook::Other);
  EXPECT_EQ(programs::CheckLookOf(t[8], QStringLiteral("A")), programs::CheckLook::Empty);
  programs::TickOutput(t, 8 + 3, &a, folder);  // unticking one unticks the set
  for (int o : {1, 2, 3}) EXPECT_FALSE(t[std::size_t(8 + o)].Assigned()) << o;
  EXPECT_TRUE(t[12].Assigned());
  // Lock item 13 (byte 47 bit 5) refuses a user, not an administrator.
  HeaderTable[1][47] = 0x20;
  EXPECT_EQ(programs::TickOutput(t, 8, &a, folder), programs::TickResult::Locked);
  EXPECT_FALSE(t[8].Assigned());
  // The lock bit is still set here; administrator mode alone turns the refusal into Done.
  FirTable[1].AdminMode = 1;
  EXPECT_EQ(programs::TickOutput(t, 8, &a, folder), programs::TickResult::Done);

  // The window: an output ticked with another preset is disabled; the lock warns.
  Preset(QStringLiteral("A"), 4, 0);
  Preset(QStringLiteral("B"), 4, 0);
  // Both settings are cleared so that the window's first tick is neither refused nor let through
  // by administrator rights.
  FirTable[1].AdminMode = 0;
  HeaderTable[1][47] = 0;
  FrmPresetChDevice w;
  w.ClickCheck(8);
  // Row 1 is "B", while output 8 was ticked with "A" from row 0. Going back to row 0 makes the
  // same tick the selected one again.
  w.ClickList(1);
  EXPECT_EQ(w.Check(8)->Look(), programs::CheckLook::Other);
  EXPECT_FALSE(w.Check(8)->isEnabled());
  w.ClickList(0);
  EXPECT_EQ(w.Check(8)->Look(), programs::CheckLook::Selected);
  // The lock is set while the window is open, so the click has to read the current table and not a
  // state kept from construction.
  HeaderTable[1][47] = 0x20;
  Gui().Expect(gui::Answer::Ok);
  w.ClickCheck(12);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrFunctionLoackedlc"));
  EXPECT_FALSE(w.Assignments()[12].Assigned());
  Gui().Expect(gui::Answer::Yes);
  // Reset asks first, hence the queued Yes. It clears the ticks although the lock is still on.
  w.ClickReset();
  EXPECT_FALSE(w.Assignments()[8].Assigned());
  EXPECT_EQ(w.Check(8)->Look(), programs::CheckLook::Empty);
}

TEST_F(PresetWindowTest, LoadAgainstThreeDevicesReportsWhatWasNotLoaded) {
  const int a = emu.AddTcp(), c = emu.AddTcp();
  StartEmulator();
  Known(1, 9, LinkKindTcp, 1);
  TcpSlot(1, a);
  Known(2, 2, LinkKindUsb, 2);  // off line
  Known(3, 9, LinkKindTcp, 3);
  TcpSlot(3, c);
  Preset(QStringLiteral("fir"), 6, 2, 7);
  Preset(QStringLiteral("gone"), 5, 0, 8);
  FrmPresetChDevice w;
  int toasts = 0;
  // Stands in for the window's short note, which must appear after a full success and not beside
  // the message box.
  w.ShowToast = [&](const QString& t) {
    ++toasts;
    EXPECT_EQ(t, QStringLiteral("   LOADED   "));
  };
  ASSERT_EQ(w.List()->count(), 2);
  EXPECT_FALSE(w.Check(2 * 8 + 6)->isVisible() && w.Check(2 * 8 + 6)->isVisibleTo(&w));  // 6 outputs
  EXPECT_TRUE(w.Check(2 * 8 + 5)->isVisibleTo(&w));
  Gui().Expect(gui::Answer::Ok);
  w.ClickLoad();  // nothing ticked
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrMsgboxChn_2"));
  w.ClickList(1);  // "fir" (mode 2 lists after mode 0)
  w.ClickCheck(8 + 0);
  w.ClickCheck(8 + 7);
  w.ClickCheck(16 + 0);
  w.ClickList(0);  // "gone"
  w.ClickCheck(24 + 3);
  // The file vanishes after its output was ticked, so the load itself has to cope with it and
  // report it.
  QFile::remove(folder + "gone.chn");
  const std::size_t from = emu.FrameCount();
  Gui().Expect(gui::Answer::Ok);
  w.ClickLoad();
  EXPECT_EQ(toasts, 0);
  const QString text = Gui().Boxes().back().text;
  // Output 3 is reported as 4, since the text counts outputs from one.
  EXPECT_TRUE(text.contains(QStringLiteral("DEV 3 (127.0.0.1): 4"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("DEV 1")));
  // Two FIR uploads of 4 chunks, the program in 5 chunks, one apply; nothing to slot 3.
  EXPECT_EQ(Frames(a, from), 14);
  EXPECT_EQ(emu.FrameCount(a, CmdApplyProgram), 1u);
  EXPECT_EQ(Frames(c, from), 0);
  // Slot 2 is off line, yet its record takes the preset's mode and the message need not name it as
  // a failure.
  EXPECT_EQ(ProgramTable[2].OutXoverMode(0), 2);
  EXPECT_EQ(ProgramTable[1].OutXoverMode(7), 2);
  // With the file back every ticked output loads and the note says so.
  Preset(QStringLiteral("gone"), 5, 0, 8);
  // No answer is queued this time, because a complete load shows the note instead of a box.
  w.ClickLoad();
  EXPECT_EQ(toasts, 1);
  EXPECT_TRUE(w.Assignments()[8].Assigned());  // the ticks stay
}

TEST_F(PresetWindowTest, TwentyRowsWithoutAndTwentyOneWithTheScrollBar) {
  for (int n : {20, 21}) {
    // Devices of the previous round would otherwise still count as rows.
    for (int s = 1; s <= 32; ++s) DeviceTable[std::size_t(s)] = DeviceRecord{};
    // Slots start at 3, so row position and slot number differ. Slot 3 gets model 0, whose row
    // shows four outputs.
    for (int s = 1; s <= n; ++s) Known(std::int16_t(s + 2), s == 1 ? 0 : 9, LinkKindTcp, std::uint32_t(s));
    FrmPresetChDevice w;
    EXPECT_EQ(w.VisibleRows(), n);
    const int right = (6420 + 5700) / 15;
    if (n == 20) {
      EXPECT_FALSE(w.ScrollBar()->isVisibleTo(&w));
      EXPECT_EQ(w.LoadButton()->geometry().right() + 1, right);
    } else {
      EXPECT_TRUE(w.ScrollBar()->isVisibleTo(&w));
      // The range is the rows beyond twenty: 21 - 20 = 1, and 25 rows give 5.
      EXPECT_EQ(w.ScrollBar()->ucmMax(), 1);
      EXPECT_EQ(w.LoadButton()->geometry().right() + 1, right + 17);  // the bar's 250 twips
      w.ScrollBar()->ucmValue(1);
      emit w.ScrollBar()->ValueChanged(1);
      // One scroll step moves the row container up by one row height, 20 pixels.
      EXPECT_EQ(w.Mobile()->y(), -20);
    }
    // Slot 3 fills the first row at 0, so slot 4 starts at 20.
    EXPECT_EQ(w.Row(4)->y(), 20);  // rows stack without gaps in slot order
    EXPECT_FALSE(w.Check(3 * 8 + 4)->isVisibleTo(&w));  // a 4-output model
    EXPECT_TRUE(w.Check(3 * 8 + 3)->isVisibleTo(&w));
  }
  EXPECT_EQ(programs::RowScrollFor(20).Shown, false);
  EXPECT_EQ(programs::RowScrollFor(25).Max, 5);
}

TEST_F(PresetWindowTest, FolderPickerAndPathCaption) {
  Gui().ExpectPath(std::nullopt);
  EXPECT_EQ(programs::BrowseForFolder(QStringLiteral("Select a folder"), QStringLiteral("/a/b/")), QString());
  ASSERT_EQ(Gui().Dialogs().size(), 1u);
  EXPECT_EQ(Gui().Dialogs()[0].kind, gui::DialogKind::Folder);
  // The dialog gets the start folder without its trailing slash. A cancelled dialog gives an empty
  // string.
  EXPECT_EQ(Gui().Dialogs()[0].filter.directory, QStringLiteral("/a/b"));
  EXPECT_EQ(Gui().Dialogs()[0].title, QStringLiteral("Select a folder"));
  // Cancel keeps folder and list; a choice lists the new folder.
  Preset(QStringLiteral("one"), 4, 0);
  const QString other = dir.filePath(QStringLiteral("other"));
  QDir().mkpath(other);
  Known(1, 9, LinkKindTcp, 1);
  FrmPresetChDevice w;
  Gui().ExpectPath(std::nullopt);
  w.ClickBrowse();
  EXPECT_EQ(LastPresetFolder, folder);
  EXPECT_EQ(w.List()->count(), 1);
  Gui().ExpectPath(other);
  w.ClickBrowse();
  // The chosen folder is stored with a slash at its end, ready for a file name to be appended.
  EXPECT_EQ(LastPresetFolder, other + "/");
  EXPECT_EQ(w.List()->count(), 0);
  EXPECT_EQ(w.PathLabel()->toolTip(), other + "/");
  // A missing folder falls back to the installation's preset folder.
  EXPECT_EQ(programs::PresetFolderAtOpening(dir.filePath("none")), dir.path() + "/Preset/");
  // A fixed 10 units per character makes the fit exact: six characters fill 60, while eight need
  // 80 and are cut to three characters plus three dots.
  const auto width = [](const QString& t) { return int(t.size()) * 10; };
  EXPECT_EQ(programs::FitPathCaption(QStringLiteral("abcdef"), 60, width), QStringLiteral("abcdef"));
  EXPECT_EQ(programs::FitPathCaption(QStringLiteral("abcdefgh"), 60, width), QStringLiteral("abc..."));
}

TEST_F(PresetWindowTest, Gallery) {
  Preset(QStringLiteral("Main stage"), 4, 0);
  Preset(QStringLiteral("Sub FIR"), 6, 2);
  Preset(QStringLiteral("Delay tower"), 5, 1);
  Preset(QStringLiteral("Front fill"), 7, 3);
  for (int s = 1; s <= 5; ++s) Known(std::int16_t(s), s == 2 ? 2 : 9, LinkKindTcp, std::uint32_t(s));
  DeviceTable[2].LinkText = QStringLiteral("USB");
  FrmPresetChDevice w;
  w.ClickCheck(8);
  w.ClickCheck(9);
  // Row 1 is "Delay tower", mode 1, so the picture shows outputs ticked with the selected preset
  // beside outputs ticked with another.
  w.ClickList(1);
  w.ClickCheck(16 + 2);
  w.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.grab().save(Gallery(QStringLiteral("frm_preset_ch_device.png"))));
  // The info box is open while the button is held, so the second picture is taken between press
  // and release.
  w.PressInfo(1);
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.grab().save(Gallery(QStringLiteral("frm_preset_ch_device_info.png"))));
  w.ReleaseInfo();
  EXPECT_FALSE(w.InfoBox()->isVisible());
}

TEST_F(PresetWindowTest, BenchmarkLoadAndListing) {
  std::vector<int> eps;
  for (int i = 0; i < 8; ++i) eps.push_back(emu.AddTcp());
  StartEmulator();
  for (int i = 0; i < 8; ++i) {
    Known(std::int16_t(i + 1), 9, LinkKindTcp, std::uint32_t(i));
    TcpSlot(i + 1, eps[std::size_t(i)]);
  }
  Preset(QStringLiteral("fir"), 6, 2);
  programs::PresetAssignments t{};
  // Indexes 8 to 71 cover the eight outputs of slots 1 to 8, filled directly without going through
  // the tick rules.
  for (int i = 8; i < 9 * 8; ++i) t[std::size_t(i)] = {QStringLiteral("fir"), folder, 2};
  const std::size_t from = emu.FrameCount();
  QElapsedTimer timer;
  timer.start();
  // The result lists what was not loaded, so empty means that all 64 outputs took the preset.
  EXPECT_TRUE(programs::ApplyPresetAssignments(t).empty());
  const qint64 loadMs = timer.elapsed();
  // Each device takes 8 FIR uploads of 4 chunks, 5 program chunks and one apply: 38 frames, times
  // 8 devices is 304.
  EXPECT_EQ(emu.FrameCount() - from, 304u);
  RecordProperty("load_ms", int(loadMs));
  for (int i = 0; i < 200; ++i) {
    const Bytes b = FileBytes(folder + "fir.chn");
    PutFile(folder + QStringLiteral("p%1.chn").arg(i, 3, 10, QLatin1Char('0')), b);
  }
  // Restarted after the copies are written, so the listing time leaves out the test's own disk
  // writes. The 200 copies and "fir.chn" make 201 entries.
  timer.restart();
  EXPECT_EQ(programs::ListPresets(folder).size(), 201u);
  const qint64 listMs = timer.elapsed();
  RecordProperty("list_ms", int(listMs));
  std::printf("preset load into 8x8 outputs: %lld ms, listing 201 presets: %lld ms\n", (long long)loadMs,
              (long long)listMs);
  // Generous bounds for a shared machine; the figures are printed above.
  EXPECT_LT(loadMs, 1000);
  EXPECT_LT(listMs, 500);
}

}  // namespace
