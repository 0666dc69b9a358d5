#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "lab/files/aeq_sample.h"
#include "lab/files/listen.h"
#include "lab/files/names.h"
#include "lab/files/save_name.h"
#include "lab/files/state_files.h"
#include "lab/files_windows/grid_tab_file.h"
#include "lab/files_windows/install_windows.h"
#include "lab/files_windows/listen_page.h"
#include "lab/host/fake_client.h"
#include "lab/files/install.h"
#include "lab/lab_hook_fakes.h"
#include "lab/measure/measure_page.h"
#include "lab/shell/asio_choice.h"
#include "lab/results/results.h"
#include "lab/params/state.h"
#include "lab/plots/trace_tables.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/plot_tables.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell/upload.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/shell_windows/lab_controls.h"
#include "support/support.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_combo_label.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

using namespace lab::files;

namespace {

class ListenPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    ResetParamsState();
    ResetListenState();
    ResetHostState();
    lab::ResetHostLinkState();
    InstallFolder = testing_support::BinDir();
    AeqFolder = dir_.path();
    LanguageIndex = 0;
    QDir(dir_.path()).mkpath("Sessions");
    QDir(dir_.path()).mkpath("Project");
    LabDevice.ModelType = 3;
    LabDevice.Connected = 1;
    LabDeviceIndex = LabSlot = 1;
    HandoverMarker = 0x99;
    LabChannel = 0;
    LabProgram.InpEqMode(0) = 2;  // FIR and IIR
    // What the window's load and the listen page ask of the parts not here.
    lab_testing::RecordWindowHooks();
    lab_testing::RecordFileViews();
    lab_testing::RecordRecolourHooks();
    ChannelMaxFirTaps = 512;
    ChannelMaxIirFilters = 10;
    auto c = std::make_unique<FakeClient>();
    client = c.get();
    // Not locked, the device on line, every change taken.
    client->answer = [this](const QByteArray& m, int length) {
      QByteArray r = client->Echo(m, length);
      if (length > 5 && std::uint8_t(m[2]) == lab::BridgeQueryLock) r[5] = char(locked);
      if (length > 5 && std::uint8_t(m[2]) == lab::BridgeQueryOnline) r[5] = 1;
      return r;
    };
    lab::UseBridgeClient(std::move(c));
    StoredPlots.AddCurve = [this](int f, int p, int, int) { curveCalls += f == 0 && p == 0; };
    lab::files::windows::InstallFileWindows();
    w = std::make_unique<FrmWizPellix>();
    lab::files::windows::InstallListenPage(*w);
    w->resize(1920, 1080);
    w->Load();
    testing_support::TestGui().Reset();
  }
  void TearDown() override {
    lab::files::windows::UninstallListenPage();
    w.reset();
    lab::windows::ControlFactory = {};
    StoredPlots = {};
    ListenHooks = {};
    lab::ResetHostLinkState();
    ResetListenState();
    ResetLabShellState();
    ResetLabTexts();
    ResetLanguageState();
    ResetControlsState();
  }
  QString Folder(const char* session) const { return AeqFolder + QStringLiteral("/Sessions/") + session; }
  void Sessions() {
    ListSessions();
    CurrentSession = 0;
  }
  int Row(const QString& name) const {
    for (int i = 0; i <= SessionFiles.Upper; ++i)
      if (SessionFiles.Rows[std::size_t(i)].Name == name) return i;
    return -1;
  }
  QString Info(int i) const { return w->ControlAs<QLabel>("LabelInfos", i)->text(); }
  bool Enabled(const char* name, int i) const { return w->ControlAs<UCButton>(name, i)->myEnable; }
  bool Shown(const char* name, int i = -1) const { return w->Control(name, i)->isVisibleTo(w->Control(name, i)->parentWidget()); }
  GridTabFile* Grid() const { return w->ControlAs<GridTabFile>("GridTabSession"); }
  void Expect(gui::Answer a) { testing_support::TestGui().Expect(a); }
  const gui::ShownBox& LastBox() const { return testing_support::TestGui().Boxes().back(); }

  QTemporaryDir dir_;
  std::unique_ptr<FrmWizPellix> w;
  FakeClient* client = nullptr;
  char locked = 0;
  int curveCalls = 0;
};

TEST_F(ListenPage, EntrySelectionAndSessionChoice) {
  aeq_sample::Write(Folder("S1"), kAutoSavedName);
  aeq_sample::Write(Folder("S1"), "0_autosavedaeq");  // another case: an ordinary entry
  aeq_sample::Recipe iir;
  iir.kind = 1;
  iir.freqs = {100, 200, 300};
  aeq_sample::Write(Folder("S1"), "B", iir);
  aeq_sample::Write(Folder("S2"), kAutoSavedName);
  Sessions();

  ListSessionAeqFiles();
  ASSERT_EQ(SessionFiles.Upper, 2);
  const int autoRow = Row(kAutoSavedName);
  EXPECT_TRUE(SessionFiles.Rows[std::size_t(autoRow)].Selected);
  EXPECT_TRUE(SessionFiles.Rows[std::size_t(autoRow)].Checked);
  EXPECT_FALSE(SessionFiles.Rows[std::size_t(Row("0_autosavedaeq"))].Selected);
  EXPECT_TRUE(ListenLoaded);
  EXPECT_EQ(ListenAeqName, kAutoSavedName);
  EXPECT_EQ(Info(0), "FIR");
  EXPECT_EQ(Info(1), GetLangText("StrMagnlc"));
  EXPECT_EQ(Info(2), "2");
  EXPECT_EQ(Info(4), "05/03/2021 09:07");
  EXPECT_TRUE(Enabled("UCBtnSession", 4));  // storable: this session, not in the channel
  EXPECT_TRUE(UploadedSession.isEmpty());
  EXPECT_TRUE(Shown("GridTabSession"));

  const int before = curveCalls;
  GridItemSelect(std::int16_t(Row("B")));
  EXPECT_EQ(ListenAeqName, "B");
  EXPECT_EQ(Info(0), "IIR");
  EXPECT_EQ(Info(3), "3");
  EXPECT_GT(curveCalls, before);
  const int afterB = curveCalls;
  GridItemSelect(std::int16_t(Row("B")));  // already shown: nothing read
  EXPECT_EQ(curveCalls, afterB);

  SessionMenuItemSelectListen(0);  // the current one again: rows and ZOV stay
  EXPECT_TRUE(ListenLoaded);
  EXPECT_EQ(SessionFiles.Upper, 2);

  SessionMenuItemSelectListen(1);  // another session: listed, nothing shown
  EXPECT_EQ(CurrentSession, 1);
  EXPECT_EQ(SessionFiles.Upper, 0);
  EXPECT_FALSE(ListenLoaded);
  EXPECT_FALSE(SessionFiles.Rows[0].Selected);
  EXPECT_EQ(Info(0), "--");
  for (int i = 2; i <= 5; ++i) EXPECT_FALSE(Enabled("UCBtnSession", i)) << i;
}

TEST_F(ListenPage, DeviceCheck) {
  aeq_sample::Write(Folder("S1"), "x");
  Sessions();
  const QString session = SessionNames[0];
  const struct Case {
    const char* what;
    int model, mode, kind, taps, bands;
    bool mismatch;
    std::int32_t c0, c2, c3;
  } cases[] = {
      {"fits", 3, 2, 2, 512, 10, false, 0xA0A0A0, 0xA0A0A0, 0xA0A0A0},
      {"FIR on IIR-only", 3, 0, 0, 1, 0, true, 0x8080FF, 0xA0A0A0, 0xA0A0A0},
      {"taps +1", 3, 2, 0, 513, 0, true, 0x8080FF, 0x8080FF, 0xA0A0A0},  // kind colour stays
      {"fits again", 3, 2, 0, 512, 0, false, 0xA0A0A0, 0xA0A0A0, 0xA0A0A0},
      {"taps and bands over: taps win", 3, 2, 2, 600, 11, true, 0xA0A0A0, 0x8080FF, 0xA0A0A0},
      {"bands +1", 3, 2, 1, 0, 11, true, 0xA0A0A0, 0xA0A0A0, 0x8080FF},
      {"FIR on a kind-0 channel", 20, 2, 0, 10, 0, false, 0xA0A0A0, 0xA0A0A0, 0xA0A0A0},
      {"IIR on a kind-0 channel", 20, 2, 1, 0, 1, true, 0x8080FF, 0xA0A0A0, 0xA0A0A0},
      {"both on IIR-only", 3, 1, 2, 1, 1, true, 0x8080FF, 0xA0A0A0, 0xA0A0A0},
  };
  auto* labels = w->ControlAs<QLabel>("LabelInfos", 0);
  ASSERT_TRUE(labels);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LabDevice.ModelType = std::int16_t(c.model);
    LabProgram.InpEqMode(0) = std::uint8_t(c.mode);
    ListenLoaded = true;
    ListenSessionName = session;
    ListenAeqName = "x";
    ListenAeqInfo.Kind = c.kind;
    ListenAeqInfo.FirTaps = c.taps;
    ListenAeqInfo.IirFilters = c.bands;
    CheckAeqAgainstDevice();
    EXPECT_EQ(Shown("LabelErr"), c.mismatch);
    EXPECT_EQ(Shown("ImageErr"), c.mismatch);
    EXPECT_EQ(Listen->InfoColour(0), c.c0);
    EXPECT_EQ(Listen->InfoColour(2), c.c2);
    EXPECT_EQ(Listen->InfoColour(3), c.c3);
    EXPECT_EQ(Enabled("UCBtnSession", 5), !c.mismatch);
    EXPECT_TRUE(Enabled("UCBtnSession", 2) && Enabled("UCBtnSession", 3));
    EXPECT_TRUE(!c.mismatch || !Enabled("UCBtnSession", 4));
  }

  // STORE blinks while storable; the ZOV in the channel offers VERIFY instead.
  LabDevice.ModelType = 3;
  LabProgram.InpEqMode(0) = 2;
  ListenAeqInfo = {0, 1, 0, 10, 0};
  CheckAeqAgainstDevice();
  const std::int16_t first = w->ControlAs<UCButton>("UCBtnSession", 4)->myStatus;
  CheckAeqAgainstDevice();
  EXPECT_NE(w->ControlAs<UCButton>("UCBtnSession", 4)->myStatus, first);
  SetUploadedAeq(session, "x");
  VerifyAvailable = false;
  CheckAeqAgainstDevice();
  EXPECT_FALSE(Enabled("UCBtnSession", 4));
  EXPECT_EQ(w->ControlAs<UCButton>("UCBtnSession", 4)->myStatus, 0);
  EXPECT_TRUE(Enabled("UCBtnAsio", 2));
  EXPECT_FALSE(Enabled("UCBtnAsio", 3));
  VerifyAvailable = true;
  CheckAeqAgainstDevice();
  EXPECT_TRUE(Enabled("UCBtnAsio", 3));
  // Another current session: not storable.
  SetUploadedAeq(QString(), QString());
  ListenSessionName = "elsewhere";
  CheckAeqAgainstDevice();
  EXPECT_FALSE(Enabled("UCBtnSession", 4));
}

TEST_F(ListenPage, DeleteStoreAndDoubleClick) {
  aeq_sample::Write(Folder("S1"), kAutoSavedName);
  aeq_sample::Write(Folder("S1"), "B");
  aeq_sample::Write(Folder("S1"), "C");
  Sessions();
  WizardPage = 3;
  ListSessionAeqFiles();
  SessionFiles.Rows[std::size_t(Row("C"))].Checked = true;

  // Delete ZOV: asked once, the file goes, the marks stay, nothing shown.
  Expect(gui::Answer::Yes);
  SessionCommand(2);
  EXPECT_EQ(LastBox().defaultButton, gui::Answer::No);  // Enter deletes nothing
  EXPECT_FALSE(QFile::exists(Folder("S1") + "/0_AutoSavedAeq.aeq"));
  EXPECT_EQ(SessionFiles.Upper, 1);
  EXPECT_TRUE(SessionFiles.Rows[std::size_t(Row("C"))].Checked);
  EXPECT_FALSE(ListenLoaded);

  // A row whose name differs in case from the file: nothing at all.
  ListenSessionName = SessionNames[0];
  ListenAeqName = "b";
  SessionCommand(2);
  EXPECT_TRUE(testing_support::TestGui().QueueEmpty());
  EXPECT_TRUE(QFile::exists(Folder("S1") + "/B.aeq"));

  // STORE off line: the message, nothing sent beyond the query.
  GridItemSelect(std::int16_t(Row("B")));
  lab::Hooks.QueryDeviceOnline = [] { return std::optional<bool>(false); };
  Expect(gui::Answer::Ok);
  SessionCommand(4);
  EXPECT_EQ(LastBox().text, GetLangText("StrMsgBox_0"));
  EXPECT_EQ(LastBox().title, GetLangText("StrSTORE"));
  EXPECT_TRUE(UploadedSession.isEmpty());

  // On line: stored, remembered, VERIFY offered.
  lab::Hooks.QueryDeviceOnline = [] { return std::optional<bool>(true); };
  client->sent.clear();
  SessionCommand(4);
  EXPECT_EQ(client->Codes(), (std::vector<int>{lab::BridgeQueryLock, lab::BridgeLoadFirTaps}));
  EXPECT_EQ(UploadedAeqFile, "B");
  EXPECT_TRUE(ListenUploaded);
  EXPECT_TRUE(Shown("Label6", 19));
  CheckAeqAgainstDevice();  // the timer's next check
  EXPECT_FALSE(Enabled("UCBtnSession", 4));

  // A double click on the ZOV in the channel cannot store it again.
  Expect(gui::Answer::Ok);
  GridStoreFile(std::int16_t(Row("B")));
  EXPECT_EQ(LastBox().text, GetLangText("StrMsgBox_1"));
  EXPECT_EQ(LastBox().title, GetLangText("StrCantstorefLC"));

  // A store the device did not take: told, STORE stays, no VERIFY, nothing remembered.
  GridItemSelect(std::int16_t(Row("C")));
  client->storeByte = 0;
  Expect(gui::Answer::Ok);
  SessionCommand(4);
  client->storeByte = 1;
  EXPECT_EQ(LastBox().text, GetLangText("StrUploadPartNotTakenSteps"));
  EXPECT_EQ(UploadedAeqFile, "B");
  EXPECT_FALSE(ListenUploaded);
  CheckAeqAgainstDevice();
  EXPECT_TRUE(Enabled("UCBtnSession", 4));
  EXPECT_FALSE(Shown("Label6", 19));

  // A locked channel: refused and not remembered.
  GridItemSelect(std::int16_t(Row("C")));
  locked = 1;
  Expect(gui::Answer::Ok);
  SessionCommand(4);
  EXPECT_EQ(UploadedAeqFile, "B");
  EXPECT_FALSE(UploadRefused);
}

// The auto-saved ZOV stored into the channel is overwritten by the next entry's
// computation: within the run it is kept under its own name and stays the one in the
// channel; a restart knows of no stored ZOV, whatever an older version left in Tmp.
TEST_F(ListenPage, TheStoredAutoSaveIsKeptWithinTheRunOnly) {
  aeq_sample::Write(Folder("S1"), kAutoSavedName);
  aeq_sample::Write(Folder("S1"), "B");
  Sessions();
  ListSessionAeqFiles();
  GridItemSelect(std::int16_t(Row(kAutoSavedName)));
  lab::Hooks.QueryDeviceOnline = [] { return std::optional<bool>(true); };
  Expect(gui::Answer::Ok);  // stored
  SessionCommand(4);
  ASSERT_EQ(UploadedAeqFile, kAutoSavedName);
  auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray stored = bytes(Folder("S1") + "/0_AutoSavedAeq.aeq");
  ASSERT_FALSE(stored.isEmpty());
  lab::Hooks.SaveAeqFile = [](const QString& base) {
    return aeq_sample::Write(QFileInfo(base).path(), QFileInfo(base).fileName());
  };
  ComputedAeqUploaded = false;

  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    w->ShowWizardPage(3);
    EXPECT_EQ(UploadedSession, "S1");
    EXPECT_EQ(UploadedAeqFile, "0_StoredAeq");
    EXPECT_EQ(bytes(Folder("S1") + "/0_StoredAeq.aeq"), stored);
    ASSERT_GE(Row("0_StoredAeq"), 0);
    ASSERT_GE(Row(kAutoSavedName), 0);  // the new computation
    GridItemSelect(std::int16_t(Row("0_StoredAeq")));
    EXPECT_TRUE(ListenUploaded);
    EXPECT_TRUE(Shown("Label6", 19));
  }
  // The same result in another channel or device is not the one in this channel.
  LabChannel = 1;
  EXPECT_FALSE(IsUploadedAeq("S1", "0_StoredAeq"));
  LabChannel = 0;
  LabDeviceIndex = LabSlot = 2;
  EXPECT_FALSE(IsUploadedAeq("S1", "0_StoredAeq"));
  LabDeviceIndex = LabSlot = 1;
  EXPECT_TRUE(IsUploadedAeq("S1", "0_StoredAeq"));

  // Nothing of it is written for a restart; a file an older version left is not read.
  EXPECT_TRUE(SaveAllTmp());
  EXPECT_FALSE(QFile::exists(TmpPath("Stored.tmp")));
  EXPECT_FALSE(QFile::exists(TmpPath("VerifyRaw.tmp")));
  Enc old;
  old.I16(16);
  old.Text("S1");
  old.Text("B");
  QFile f(TmpPath("Stored.tmp"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(old.w.Data().data()), qint64(old.w.Data().size()));
  f.close();
  SetUploadedAeq(QString(), QString());
  const auto hooks = lab::Hooks;
  lab::files::InstallFileHooks();
  lab::Hooks.LoadExtraTmp();
  lab::Hooks = hooks;
  EXPECT_TRUE(UploadedAeqFile.isEmpty());
  ListSessionAeqFiles();
  GridItemSelect(std::int16_t(Row("B")));
  EXPECT_FALSE(ListenUploaded);
  CheckAeqAgainstDevice();
  EXPECT_TRUE(Enabled("UCBtnSession", 4));  // STORE offered
  EXPECT_FALSE(Enabled("UCBtnAsio", 2));
  EXPECT_FALSE(Enabled("UCBtnAsio", 3));
}

// The lab replaces only the "0_StoredAeq" it made; one it did not write stays as it is,
// and the auto-saved ZOV in the channel then cannot be kept.
TEST_F(ListenPage, AStoredAeqTheLabDidNotWriteIsNeverDeleted) {
  aeq_sample::Write(Folder("S1"), kAutoSavedName);
  aeq_sample::Recipe other;
  other.kind = 1;
  other.freqs = {100};
  aeq_sample::Write(Folder("S1"), "0_StoredAeq", other);
  QFile mine(Folder("S1") + "/0_StoredAeq.aeq");
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  const QByteArray before = mine.readAll();
  mine.close();
  Sessions();
  SetUploadedAeq("S1", kAutoSavedName);
  ComputedAeqUploaded = false;
  w->ShowWizardPage(3);
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), before);
  EXPECT_TRUE(UploadedAeqFile.isEmpty());
  // Nor can the user name a ZOV so.
  ListenSessionName = "S1";
  for (std::int16_t mode : {kAeqInSession, kRenameAeq}) {
    Expect(gui::Answer::Ok);
    EXPECT_FALSE(RunSaveNameAction(mode, "0_StoredAeq")) << mode;
    EXPECT_EQ(LastBox().text, GetLangText("StrNameReserved").arg("0_StoredAeq"));
  }
}

// A failed auto-save on entry says so and the session is listed all the same, with no
// ZOV shown and none remembered as stored.
TEST_F(ListenPage, AFailedAutoSaveIsToldAndTheListingStillRuns) {
  aeq_sample::Write(Folder("S1"), kAutoSavedName);
  aeq_sample::Write(Folder("S1"), "B");
  Sessions();
  ListSessionAeqFiles();
  ASSERT_TRUE(ListenLoaded);
  SetUploadedAeq("S1", kAutoSavedName);
  ComputedAeqUploaded = true;
  lab::Hooks.SaveAeqFile = [](const QString&) { return false; };
  Expect(gui::Answer::Ok);
  w->ShowWizardPage(3);
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_TRUE(LastBox().text.startsWith(GetLangText("StrMsgAutoSaveFailed"))) << LastBox().text.toStdString();
  EXPECT_EQ(SessionFiles.Upper, 0);
  EXPECT_EQ(SessionFiles.Rows[0].Name, "B");
  ASSERT_EQ(Grid()->Rows().size(), 1u);
  EXPECT_EQ(Grid()->Rows()[0].name, "B");
  EXPECT_FALSE(ListenLoaded);
  EXPECT_FALSE(SessionFiles.Rows[0].Selected);
  EXPECT_TRUE(UploadedSession.isEmpty());
  EXPECT_TRUE(UploadedAeqFile.isEmpty());
}

// SHOW is offered only while a verify of the ZOV in the channel exists.
TEST_F(ListenPage, ShowFollowsTheVerify) {
  WizardPage = 3;
  aeq_sample::Write(Folder("S1"), "B");
  aeq_sample::Write(Folder("S1"), "C");
  Sessions();
  ListSessionAeqFiles();
  GridItemSelect(std::int16_t(Row("B")));
  lab::Hooks.QueryDeviceOnline = [] { return std::optional<bool>(true); };
  SessionCommand(4);
  ASSERT_EQ(UploadedAeqFile, "B");
  CheckAeqAgainstDevice();
  EXPECT_TRUE(Enabled("UCBtnAsio", 2));
  EXPECT_FALSE(Enabled("UCBtnAsio", 3));
  auto& page = lab::measure::MeasurePage;
  page.ComputeVerify = [] { return true; };
  page.ShowFrmMeasure = [] { MeasureCompleted = -1; };
  page.ButtonStatus = [](std::int16_t, std::int16_t, const QString&) {};
  page.ButtonEnabled = [](std::int16_t, bool) {};
  page.PlotResize = [] {};
  AsioDriverChoice = AsioInputChoice = AsioOutputChoice = 0;
  lab::measure::AsioButtonClick(2);  // VERIFY
  ASSERT_TRUE(VerifyAvailable);
  CheckAeqAgainstDevice();
  EXPECT_TRUE(Enabled("UCBtnAsio", 3));

  // Another result stored: its verify is still to be made, and SHOW goes.
  GridItemSelect(std::int16_t(Row("C")));
  SessionCommand(4);
  ASSERT_EQ(UploadedAeqFile, "C");
  CheckAeqAgainstDevice();
  EXPECT_TRUE(Enabled("UCBtnAsio", 2));
  EXPECT_FALSE(Enabled("UCBtnAsio", 3));
  EXPECT_FALSE(VerifyAvailable);
  lab::measure::MeasurePage = {};
  AsioDriverChoice = AsioInputChoice = AsioOutputChoice = -1;
}

TEST_F(ListenPage, DeleteTheOnlySession) {
  aeq_sample::Write(Folder("S1"), "B");
  Sessions();
  ListSessionAeqFiles();
  Expect(gui::Answer::No);
  SessionCommand(0);
  EXPECT_TRUE(QDir(Folder("S1")).exists());
  EXPECT_EQ(LastBox().text, GetLangText("StrMsgBox_2"));
  EXPECT_EQ(LastBox().defaultButton, gui::Answer::No);  // Enter deletes nothing
  // EDIT replaces the computation page: No is its default too, and No loads nothing.
  Expect(gui::Answer::No);
  SessionCommand(5);
  EXPECT_EQ(LastBox().title, GetLangText("StrEDIT"));
  EXPECT_EQ(LastBox().defaultButton, gui::Answer::No);
  Expect(gui::Answer::Yes);
  SessionCommand(0);
  EXPECT_FALSE(QDir(Folder("S1")).exists());
  EXPECT_EQ(SessionLast, -1);
  EXPECT_EQ(w->Menu("SessionMenu")->actions().value(0)->text(), "---");
  EXPECT_FALSE(SessionHasFiles);
  // The panel ends 120 twips under the first button row.
  const float bottom = w->Get({"UCBtnSession", 0}, lab::Prop::Top) + w->Get({"UCBtnSession", 0}, lab::Prop::Height);
  EXPECT_NEAR(ParamPanelsListen[1].OpenHeight, bottom + 120, 1);
  SessionCommand(1);  // rename without a session: nothing
  SessionCommand(3);  // rename without a selected row: nothing
  EXPECT_TRUE(testing_support::TestGui().QueueEmpty());
}

// A session's delete takes the ZOV files the lab wrote there (one cut short too) and nothing
// of the user's, even under a name the lab writes: the folder stays with them, the box names
// what stayed, and the session is still the one shown.
TEST_F(ListenPage, DeletingASessionKeepsTheUsersOwnFiles) {
  aeq_sample::Write(Folder("S1"), kAutoSavedName);
  aeq_sample::Write(Folder("S1"), "B");
  aeq_sample::Write(Folder("S1"), "C");
  aeq_sample::Write(Folder("S2"), "D");
  const auto put = [](const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
  };
  // Not the lab's: the user's notes, a name the lab never writes, a backup, a sub-folder.
  put(Folder("S1") + "/notes.txt");
  QFile::copy(Folder("S1") + "/C.aeq", Folder("S1") + "/E.AEQ");
  QFile::rename(Folder("S1") + "/C.aeq", Folder("S1") + "/C.aeq.bak");
  QDir(Folder("S1")).mkpath("pictures");
  put(Folder("S1") + "/pictures/room.png");
  // A file of the user's own under a name the lab writes; a file the lab wrote, cut short.
  put(Folder("S1") + "/F.aeq");
  {
    QFile whole(Folder("S1") + "/B.aeq");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(Folder("S1") + "/G.aeq");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(100));
  }
  Sessions();
  ListSessionAeqFiles();
  ASSERT_EQ(SessionFiles.Upper, 4);  // 0_AutoSavedAeq, B, E, F and G

  Expect(gui::Answer::Yes);
  Expect(gui::Answer::Ok);
  // The first box is the question; the second goes up over the panel as it now stands.
  QStringList behind;
  testing_support::TestGui().whileShown = [&] {
    testing_support::TestGui().whileShown = [&] {
      for (int i = 0; i <= SessionFiles.Upper; ++i) behind << SessionFiles.Rows[std::size_t(i)].Name;
    };
  };
  SessionCommand(0);
  EXPECT_EQ(behind, (QStringList{"E", "F"}));
  for (const char* gone : {"/0_AutoSavedAeq.aeq", "/B.aeq", "/G.aeq"})
    EXPECT_FALSE(QFile::exists(Folder("S1") + gone)) << gone;
  for (const char* kept : {"/notes.txt", "/E.AEQ", "/F.aeq", "/C.aeq.bak", "/pictures/room.png"})
    EXPECT_TRUE(QFile::exists(Folder("S1") + kept)) << kept;
  const gui::ShownBox& box = LastBox();
  EXPECT_EQ(box.title, GetLangText("StrMainBtn_7"));
  EXPECT_TRUE(box.text.startsWith(GetLangText("StrSessionKept"))) << box.text.toStdString();
  EXPECT_EQ(box.text.split('\n').mid(2), (QStringList{"C.aeq.bak", "E.AEQ", "F.aeq", "notes.txt", "pictures/"}));
  // Still listed and shown, with what it holds now.
  EXPECT_EQ(SessionNames, (QStringList{"S1", "S2"}));
  EXPECT_EQ(CurrentSession, 0);
  EXPECT_EQ(w->ControlAs<UCCombo>("UCComboSession")->CaptionText(), "S1");
  EXPECT_EQ(w->ControlAs<UCComboLabel>("UCComboLabelSession")->CaptionText(), "S1");
  ASSERT_EQ(SessionFiles.Upper, 1);
  EXPECT_EQ(SessionFiles.Rows[0].Name, "E");
  EXPECT_EQ(SessionFiles.Rows[1].Name, "F");
  EXPECT_TRUE(SessionHasFiles);

  // The other session, the lab's files only: it goes whole, S1 becomes the one shown.
  SessionMenuItemSelectListen(1);
  Expect(gui::Answer::Yes);
  const std::size_t boxes = testing_support::TestGui().Boxes().size();
  SessionCommand(0);
  EXPECT_FALSE(QDir(Folder("S2")).exists());
  EXPECT_EQ(testing_support::TestGui().Boxes().size(), boxes + 1);  // the question only
  EXPECT_EQ(SessionNames, QStringList{"S1"});
  EXPECT_EQ(w->ControlAs<UCComboLabel>("UCComboLabelSession")->CaptionText(), "S1");
}

TEST_F(ListenPage, EnableButtons) {
  const struct Case {
    const char* what;
    int channel, mode;
    bool link;
    int index;
    int byte85, byte706, byte962, byte1364;  // before
    int after85, after706, after962, after1364;
    std::vector<int> codes;
  } cases[] = {
      {"linked IIR sets FIR to the same", 0, 2, true, 0, 0x00, 0x01, 0, 0, 0x01, 0x01, 0, 0, {36, 30, 31}},
      {"linked IIR again turns both on", 0, 2, true, 0, 0x01, 0x01, 0, 0, 0x00, 0x00, 0, 0, {36, 30, 31}},
      {"linked IIR without FIR", 0, 0, true, 0, 0x00, 0x00, 0, 0, 0x01, 0x00, 0, 0, {36, 30}},
      {"input mode 1 uses bit i + 4", 1, 1, false, 0, 0x02, 0x00, 0, 0, 0x22, 0x00, 0, 0, {36, 30}},
      {"FIR without FIR", 0, 1, true, 1, 0x00, 0x00, 0, 0, 0x00, 0x00, 0, 0, {36}},
      {"linked FIR on input mode 3", 2, 3, true, 1, 0x00, 0x00, 0, 0, 0x40, 0x04, 0, 0, {36, 31, 30}},
      {"output IIR bit o", 5, 3, false, 0, 0, 0, 0x00, 0, 0, 0, 0x02, 0, {36, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LabChannel = std::int16_t(c.channel);
    if (c.channel < 4)
      LabProgram.InpEqMode(c.channel) = std::uint8_t(c.mode);
    else
      LabProgram.OutXoverMode(c.channel - 4) = std::uint8_t(c.mode);
    LabProgram[85] = std::uint8_t(c.byte85);
    LabProgram[706] = std::uint8_t(c.byte706);
    LabProgram[962] = std::uint8_t(c.byte962);
    LabProgram[1364] = std::uint8_t(c.byte1364);
    if (BypassLink != c.link) BypassLinkClicked();
    client->sent.clear();
    BypassButtonClicked(std::int16_t(c.index));
    EXPECT_EQ(LabProgram[85], c.after85);
    EXPECT_EQ(LabProgram[706], c.after706);
    EXPECT_EQ(LabProgram[962], c.after962);
    EXPECT_EQ(LabProgram[1364], c.after1364);
    EXPECT_EQ(client->Codes(), c.codes);
  }
  // Locked: the message and no change.
  locked = 1;
  LabChannel = 0;
  LabProgram[85] = 0;
  Expect(gui::Answer::Ok);
  client->sent.clear();
  BypassButtonClicked(0);
  EXPECT_EQ(LastBox().text, "Locked");
  EXPECT_EQ(LastBox().title, "Enable");
  EXPECT_EQ(LabProgram[85], 0);
  EXPECT_EQ(client->Codes(), std::vector<int>{36});
}

TEST_F(ListenPage, EnableButtonsFollowOnlyWhatTheDeviceGot) {
  // Dravik does not answer the requests of `dropped`, and answers those of `refused` with
  // the device not having taken them: the lab's bits and the buttons keep the device's
  // state, and the user is told which it was.
  std::vector<int> dropped, refused;
  bool online = true;
  client->answer = [this, &dropped, &refused, &online](const QByteArray& m, int length) {
    const int code = std::uint8_t(m[2]);
    if (std::find(dropped.begin(), dropped.end(), code) != dropped.end()) return QByteArray(length, 0);
    QByteArray r = client->Echo(m, length);
    if (std::find(refused.begin(), refused.end(), code) != refused.end()) r[5] = char(0xFF);
    if (code == lab::BridgeQueryOnline) r[5] = char(online ? 1 : 0);
    return r;
  };
  const QString noAnswer = "Dravik did not answer: the channel's IIR was not switched; its button shows the state before.";
  const QString notTaken = "The device did not confirm the switch of the channel's %1: its button shows the state before the switch.";
  const QString offline = "The device is not on line: the channel's %1 was not switched; its button shows the state before.";
  const struct Case {
    const char* what;
    std::vector<int> dropped, refused;
    bool online;
    int after85, after706, iirStatus, firStatus;
    std::vector<int> codes;
    QString text;
  } cases[] = {
      {"IIR request lost", {30}, {}, true, 0x00, 0x00, 1, 1, {36, 30}, noAnswer},
      {"linked FIR request lost", {31}, {}, true, 0x01, 0x00, 0, 1, {36, 30, 31}, QString(noAnswer).replace("IIR", "FIR")},
      {"lock query lost", {36}, {}, true, 0x00, 0x00, 1, 1, {36}, noAnswer},
      {"IIR switch not confirmed", {}, {30}, true, 0x00, 0x00, 1, 1, {36, 30, 32}, notTaken.arg("IIR")},
      {"linked FIR switch not confirmed", {}, {31}, true, 0x01, 0x00, 0, 1, {36, 30, 31, 32}, notTaken.arg("FIR")},
      {"IIR switch, device off line", {}, {30}, false, 0x00, 0x00, 1, 1, {36, 30, 32}, offline.arg("IIR")},
  };
  LabChannel = 0;
  LabProgram.InpEqMode(0) = 2;
  if (!BypassLink) BypassLinkClicked();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LabProgram[85] = LabProgram[706] = 0;
    for (int i = 0; i < 2; ++i) w->ControlAs<UCButton>("UCBtnByp", i)->eStatus(1, i == 0 ? QStringLiteral("IIR") : QStringLiteral("FIR"));
    dropped = c.dropped;
    refused = c.refused;
    online = c.online;
    client->sent.clear();
    Expect(gui::Answer::Ok);
    BypassButtonClicked(0);
    EXPECT_EQ(LabProgram[85], c.after85);
    EXPECT_EQ(LabProgram[706], c.after706);
    EXPECT_EQ(w->ControlAs<UCButton>("UCBtnByp", 0)->myStatus, c.iirStatus);
    EXPECT_EQ(w->ControlAs<UCButton>("UCBtnByp", 1)->myStatus, c.firStatus);
    EXPECT_EQ(client->Codes(), c.codes);
    EXPECT_EQ(LastBox().text.toStdString(), c.text.toStdString());
    EXPECT_EQ(LastBox().title, "Enable");
  }
}

TEST_F(ListenPage, ToolBarSessionsAndProjects) {
  aeq_sample::Write(Folder("S1"), "A");
  aeq_sample::Write(Folder("S2"), "B1");
  aeq_sample::Write(Folder("S2"), "B2");
  QDir().mkpath(Folder("S3"));
  Sessions();
  SessionMenuItemSelect(0);  // the current one: the caption only
  EXPECT_EQ(CurrentSession, 0);
  SessionMenuItemSelect(1);
  EXPECT_EQ(CurrentSession, 1);
  EXPECT_EQ(Grid()->Rows().size(), 2u);
  EXPECT_EQ(Grid()->Rows()[1].name, "B2");
  SessionMenuItemSelect(2);  // no files: the grid keeps what it had
  EXPECT_EQ(Grid()->Rows()[1].name, "B2");
  // The menu's picks go to the owner that opened it.
  SessionMenuOwner = 1;
  SessionMenuItemClicked(0);
  EXPECT_EQ(CurrentSession, 0);

  auto* controls = dynamic_cast<lab::files::windows::ListenPageControls*>(Listen);
  ASSERT_TRUE(controls);
  Expect(gui::Answer::Ok);
  LoadAEQPrj();
  EXPECT_EQ(LastBox().text, GetLangText("StrMsgBox_6"));
  QDir().mkpath(AeqFolder + "/Project/NO DIR");
  Expect(gui::Answer::Ok);
  LoadAEQPrj();  // one folder named "NO DIR" counts as none
  EXPECT_EQ(testing_support::TestGui().Boxes().size(), 2u);
  for (const char* p : {"P1", "P2", "P3", "P4"}) QDir().mkpath(AeqFolder + "/Project/" + p);
  LoadAEQPrj();
  EXPECT_EQ(w->Menu("ProjectMenu")->actions().size(), 5);
  for (const char* p : {"P2", "P3", "P4", "NO DIR"}) QDir(AeqFolder + "/Project/" + p).removeRecursively();
  LoadAEQPrj();
  EXPECT_EQ(w->Menu("ProjectMenu")->actions().size(), 1);
  QDir().mkpath(AeqFolder + "/Project/P2");
  LoadAEQPrj();
  EXPECT_EQ(w->Menu("ProjectMenu")->actions().size(), 2);

  // A project: its ZOV into the editor, the caption, its colours.
  const QString p1 = AeqFolder + "/Project/P1";
  aeq_sample::Write(p1, "P1");
  lab::plots::TraceColorIr = 0x123456;
  ASSERT_TRUE(SaveTraceColors(p1 + "/P1.clr"));
  lab::plots::ResetTraceColors();
  int edits = 0;
  ListenHooks.LoadEdit = [&](std::int16_t, std::int16_t) { ++edits; };
  w->setWindowTitle("ZOV: Stage - IP:127.0.0.1 - CH-A");
  ProjectMenuItemClicked("P1");
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(w->windowTitle(), ProjectCaption(LabTitleCaption(), "P1"));
  EXPECT_TRUE(w->windowTitle().startsWith("ZOV: ") && w->windowTitle().endsWith(" - P1"));
  EXPECT_FALSE(w->windowTitle().startsWith("ZOV: ZOV: "));
  EXPECT_EQ(lab::plots::TraceColorIr, 0x123456);

  // A damaged ZOV: the message, no edit, the caption stays, the colours still load.
  QFile::copy(p1 + "/P1.clr", AeqFolder + "/Project/P2/P2.clr");
  { QFile f(AeqFolder + "/Project/P2/P2.aeq"); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("junk"); }
  lab::plots::ResetTraceColors();
  const QString title = w->windowTitle();
  Expect(gui::Answer::Ok);
  ProjectMenuItemClicked("P2");
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(w->windowTitle(), title);
  EXPECT_EQ(lab::plots::TraceColorIr, 0x123456);
  EXPECT_EQ(ProjectCaption("ZOV: Stage - IP - CH-A", "P"), "ZOV: Stage - IP - CH-A - P");
}

TEST_F(ListenPage, Picture) {
  aeq_sample::Recipe s;
  s.kind = 2;
  s.freqs = {100, 250, 1000};
  s.phase = true;
  aeq_sample::Write(Folder("Hall"), kAutoSavedName, s);
  for (int i = 1; i <= 6; ++i) aeq_sample::Write(Folder("Hall"), QStringLiteral("Take %1").arg(i));
  Sessions();
  // Entering the page writes the computation as the auto-saved entry.
  lab::Hooks.SaveAeqFile = [&](const QString& base) {
    return aeq_sample::Write(QFileInfo(base).path(), QFileInfo(base).fileName(), s);
  };
  w->show();
  w->ShowWizardPage(3);
  ASSERT_TRUE(ListenLoaded);
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/lab_listen_page.png")));
  ListenAeqInfo.FirTaps = 4000;
  CheckAeqAgainstDevice();
  QWidget* panel = w->Control("FrameParamListen", 1);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->grab().save(dir + QStringLiteral("/lab_listen_panel_mismatch.png")));
}

}  // namespace
