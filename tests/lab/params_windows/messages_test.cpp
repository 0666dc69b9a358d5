// What the lab says, in English, in each situation that shows a message: the texts are
// written out here so that a text in the language file can never drift from its use.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "lab/files/aeq_file.h"
#include "lab/files/aeq_sample.h"
#include "lab/files/listen_read.h"
#include "lab/files/names.h"
#include "lab/files/save_name.h"
#include "lab/lab_hook_fakes.h"
#include "lab/params/load_edit.h"
#include "lab/params/state.h"
#include "lab/params_windows/device.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "platform/gui/scripted_gui.h"
#include "support/support.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace {

using namespace lab::files;

// A situation that shows a message: what it is, how it comes about, the box it shows.
struct MessageCase {
  // Shown in the failure trace, so it should tell the cases apart.
  const char* what;
  // May capture the test's locals by reference, so a case must run while those still exist.
  std::function<void()> act;
  // Compared character by character: \r\n and \n are different texts here.
  QString text, title;
};

// The save-name dialog's refusals and questions.
std::vector<MessageCase> SaveNameCases() {
  // The cases depend on what is on disk: the folders S2 and P from SetUp, and the ZOVs iir6 and
  // old, which the test writes into S1 before it runs this list. A name of blanks counts as empty.
  return {
      {"empty name", [] { RunSaveNameAction(kNewSession, "   "); }, "Enter a name.", "NEW SESSION"},
      {"session exists", [] { RunSaveNameAction(kNewSession, "S2"); }, "A session of this name exists already.",
       "Add new session"},
      {"ZOV exists in the session", [] { RunSaveNameAction(kAeqInSession, "iir6"); },
       "iir6 already exists.\r\nDo you want to overwrite it?", "SAVE"},
      {"target preset exists", [] { TargetPresetNames = {"FLAT", "AUTO", "house"}, RunSaveNameAction(kSaveTarget, "house"); },
       "house already exists.\r\nDo you want to overwrite it?", "SAVE TARGET"},
      {"session renamed onto another", [] { RunSaveNameAction(kRenameSession, "S2"); },
       "The session was not renamed.", "The name exists already"},
      {"ZOV renamed onto another",
       [] { ListenSessionName = "S1", ListenAeqName = "old", RunSaveNameAction(kRenameAeq, "iir6"); },
       "iir6 already exists.", "RENAME ZOV"},
      {"project exists", [] { RunSaveNameAction(kSaveProject, "P"); },
       "Project:P already exists,do you want to continue?", "SAVE ZOV PRJ"},
      {"FLAT as a target name", [] { RunSaveNameAction(kSaveTarget, "FLAT"); },
       "\"FLAT\" is the name of a built-in entry: choose another name.", "SAVE TARGET"},
      {"AUTO as a target name", [] { RunSaveNameAction(kSaveTarget, "AUTO"); },
       "\"AUTO\" is the name of a built-in entry: choose another name.", "SAVE TARGET"},
      {"FLAT as a post-target name", [] { RunSaveNameAction(kSavePostTarget, "FLAT"); },
       "\"FLAT\" is the name of a built-in entry: choose another name.", "SAVE POST EQ"},
      {"a name with a character not allowed", [] { RunSaveNameAction(kSaveTarget, "a/b"); },
       "The name holds characters that are not allowed.", "SAVE TARGET"},
  };
}

// Runs the file and parameter code without a window, with recorders in place of the views, and
// reads the texts from the real language file.
class LabMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetParamsState();
    ResetLabShellState();
    LanguageIndex = 0;
    // Index 0 selects the English texts. If the file cannot be read, this fatal failure in SetUp
    // keeps the test body from running.
    ASSERT_TRUE(ReadLanguageTables(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini")));
    gui::Install(&gui_);
    AeqFolder = dir_.path();
    // S2 and P are the names that the "exists already" cases run into.
    for (const char* f : {"Tmp", "Target", "Post Target", "Sessions/S1", "Sessions/S2", "Project/P"})
      QDir(dir_.path()).mkpath(f);
    LabDevice.ModelType = 3;
    LabChannel = 0;
    LabProgram.InpEqMode(0) = 2;
    // The lab window and its parameter page are not here.
    lab_testing::RecordFileViews();
    lab_testing::RecordParamViews();
    // Listed after the folders are made, so that the sessions are found. Entry 0 is then S1, the
    // session that holds iir6.
    ListSessions();
    CurrentSession = 0;
  }
  void TearDown() override {
    gui::Install(nullptr);
    // The hooks hold functions set by the test and would otherwise stay in force for the next one.
    lab::params::LoadEditHooks = {};
    ResetLabTexts();
    ResetLanguageState();
  }
  // Writes a ZOV from the recipe and returns its path. The writer takes the bare name; the .aeq
  // ending belongs to the path.
  QString Zov(const char* name, const aeq_sample::Recipe& r) {
    EXPECT_TRUE(aeq_sample::Write(dir_.path() + QStringLiteral("/Project"), name, r));
    return dir_.path() + QStringLiteral("/Project/") + name + QStringLiteral(".aeq");
  }

  // Each case's act shows a box first with the case's text and title; Yes, which overwrites a
  // file, is never its default.
  void ExpectMessages(const std::vector<MessageCase>& cases) {
    for (const MessageCase& c : cases) {
      SCOPED_TRACE(c.what);
      // The acts change the model and the channel mode to provoke their message, so both are put
      // back before each case.
      LabDevice.ModelType = 3;
      LabProgram.InpEqMode(0) = 2;
      const std::size_t before = gui_.Boxes().size();
      // Answering No keeps the files as they are, so iir6 and P are still there for later cases.
      gui_.Expect(gui::Answer::No);
      c.act();
      // Guards the index used next: without a new box, Boxes()[before] would lie past the end. The
      // failure leaves the helper, so the cases after it do not run.
      ASSERT_GT(gui_.Boxes().size(), before);
      EXPECT_EQ(gui_.Boxes()[before].text, c.text);
      EXPECT_EQ(gui_.Boxes()[before].title, c.title);
      // Yes overwrites a file: Enter and Space keep it.
      if (c.text.contains("overwrite it?") || c.text.contains("do you want to continue?")) {
        EXPECT_EQ(gui_.Boxes()[before].defaultButton, gui::Answer::No);
      }
    }
  }

  QTemporaryDir dir_;
  gui::ScriptedGui gui_;
};

TEST_F(LabMessages, EachSituationShowsWhatHappened) {
  // Kind 0 is FIR, 1 is IIR and 2 is both. The 600 taps and 50 bands are chosen to exceed what the
  // test channel takes.
  aeq_sample::Recipe fir, iir, both, manyTaps, manyBands;
  fir.kind = 0;
  iir.kind = 1;
  iir.freqs = {1000};
  both.kind = 2;
  manyTaps.taps.assign(600, 0.01);
  manyBands.kind = 1;
  manyBands.freqs.assign(50, 1000);
  const QString sessions = dir_.path() + QStringLiteral("/Sessions/");
  // iir6 is the name the save and rename cases collide with, and old is the one being renamed. The
  // gone file is never written.
  aeq_sample::Write(sessions + "S1", "iir6");
  aeq_sample::Write(sessions + "S1", "old");
  const QString gone = sessions + QStringLiteral("S1/gone.aeq");

  ExpectMessages({
    // The project-load check of the channel.
    {"FIR ZOV on an IIR-only channel",
     [&] { LabProgram.InpEqMode(0) = 0, LoadAEQFromPrj(1, 0, Zov("a", fir)); },
     "This ZOV holds a FIR correction; the channel takes IIR filters only.", "The ZOV does not fit the channel"},
    {"IIR ZOV on a channel without IIR",
     [&] { LabDevice.ModelType = 20, LoadAEQFromPrj(1, 0, Zov("b", iir)); },
     "This ZOV holds an IIR correction; the channel cannot take IIR filters.", "The ZOV does not fit the channel"},
    {"FIR+IIR ZOV on an IIR-only channel",
     [&] { LabProgram.InpEqMode(0) = 1, LoadAEQFromPrj(1, 0, Zov("c", both)); },
     "This ZOV holds a FIR+IIR correction; the channel cannot take both.", "The ZOV does not fit the channel"},
    {"too many taps", [&] { LoadAEQFromPrj(1, 0, Zov("d", manyTaps)); },
     "This ZOV has more FIR taps than the channel can take.", "The ZOV does not fit the channel"},
    {"too many bands", [&] { LoadAEQFromPrj(1, 0, Zov("e", manyBands)); },
     "This ZOV has more IIR filters than the channel can take.", "The ZOV does not fit the channel"},
    // The LISTEN page's reader.
    {"a stored ZOV that is gone", [&] { ReadFileListen("S1", "gone"); },
     "The ZOV file does not exist.\n" + QDir::toNativeSeparators(gone), "Load ZOV"},
  });
  ExpectMessages(SaveNameCases());
  ExpectMessages({
    // An impulse response the engine cannot read.
    {"an IR whose frequencies do not rise",
     [&] {
       // The ZOV has to be loaded first, as LoadEdit with the same 1 and 0 then opens it for
       // editing. The hook supplies the impulse response through its reference arguments; its
       // three equal frequencies of 0 do not rise.
       LoadAEQFromPrj(1, 0, Zov("g", fir));
       lab::params::LoadEditHooks.StoredIr = [](QString& n, auto& f, auto& m, auto& p) {
         n = "room", f = {0, 0, 0}, m = {0, 0, 0}, p = {0, 0, 0};
         return true;
       };
       lab::params::LoadEdit(1, 0);
     },
     "The frequencies of the impulse response do not rise from line to line: it is not used.", "ZOV"},
    // Loading a stored ZOV for editing whose IR is not the one in use.
    {"the ZOV's IR differs",
     [&] {
       LoadAEQFromPrj(1, 0, Zov("f", fir));
       // The names differ, "other" in use and "room" stored, which raises the question. The
       // frequencies 20 and 20000 do rise, so the message of the case before does not come up
       // instead.
       lab::params::LoadEditHooks.IrNameInUse = [] { return QStringLiteral("other"); };
       lab::params::LoadEditHooks.StoredIr = [](QString& n, auto& f, auto& m, auto& p) {
         n = "room", f = {20, 20000}, m = {0, 0}, p = {0, 0};
         return true;
       };
       lab::params::LoadEdit(1, 0);
     },
     "This ZOV was computed from another impulse response. Load its impulse response in place of the one in use?",
     "Another impulse response"},
    // Dravik's reload notice.
    {"the channel changed",
     [&] { WizardPage = 2, ReloadModeChanged = true, lab::params::windows::ApplyDeviceHandoff(); },
     "Dravik changed the configuration of this channel.\r\nThe correction kind and the FIR and IIR limits now follow "
     "the channel.",
     "ZOV"},
  });
}

TEST_F(LabMessages, CaptionsAndTipsSayWhatTheyOpen) {
  // The texts are copied from the current language when the tables are built, so the new index
  // below takes effect only after a second build.
  BuildLabTextTables();
  EXPECT_EQ(SaveNameCaption(kNewSession), "NEW SESSION");
  EXPECT_EQ(SaveNameCaption(kAeqInSession), "SAVE ZOV");
  // The project list's tool tip is also the title of its warnings.
  EXPECT_EQ(MessageTexts.value(8), "Load ZOV Prj");
  LanguageIndex = 1;
  BuildLabTextTables();
  EXPECT_EQ(TxtSTART, QStringLiteral("开始"));
}

}  // namespace
