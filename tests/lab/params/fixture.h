/*
 * Lets a test call the editor's functions and read the effects as an ordered list of strings. The
 * fake engine, tables and plots append to one global Log, so the order of calls between them can
 * be checked as well as their content. ParamsFixture resets the shared state, connects the fakes
 * through global pointers and empties Log last, so a test starts with no entries from the set-up.
 * A derived fixture has to run the base SetUp first and then install its own replacements.
 */
#pragma once
// The editor without a window: a fake engine that keeps a copy of every object handed to
// it, tables and plots that record their calls into one shared log, the real row
// procedures, and the dialog seam scripted.

#include <gtest/gtest.h>

#include <QStringList>
#include <optional>

#include "lab/files/row_lists.h"
#include "lab/lab_hook_fakes.h"
#include "lab/params/editors.h"
#include "lab/params/engine.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/params_windows/install.h"
#include "lab/plots/plot_model.h"
#include "lab/results/results.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "platform/gui/scripted_gui.h"
#include "ui/common/state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"
#include "support/support.h"

#include <QDir>

// Inline, so the test files that include this header share one list. Tests clear it just before
// the action they want to observe.
inline QStringList Log;

class FakeEngine : public lab::params::ParamEngine {
 public:
  int setParameters = 0;
  // Empty until the first call, which tells "never handed over" from "handed over with default
  // values".
  std::optional<audio::AeqParamSet> set;
  std::optional<audio::AeqParamIrWindow> window;
  std::optional<audio::AeqParamSmoothing> magn, phase;
  std::optional<audio::AeqParamTarget> target;
  std::optional<audio::AeqParamPostEq> post;
  // Counts the calls that go through Note. A derived fake that writes to Log itself isn't counted.
  int calls = 0;
  // The object is copied during the call, so later edits by the editor don't alter what the test
  // compares.
  void SetParameters(const audio::AeqParamSet& p) override { Note("SetParameters"), ++setParameters, set = p; }
  void IrWindowChanged(const audio::AeqParamIrWindow& w) override { Note("IrWindowChanged"), window = w; }
  void SmoothMagnChanged(const audio::AeqParamSmoothing& s) override { Note("SmoothMagnChanged"), magn = s; }
  void SmoothPhaseChanged(const audio::AeqParamSmoothing& s) override { Note("SmoothPhaseChanged"), phase = s; }
  void TargetChanged(const audio::AeqParamTarget& t) override { Note("TargetChanged"), target = t; }
  void PostEqChanged(const audio::AeqParamPostEq& p) override { Note("PostEqChanged"), post = p; }
  // These four log the name and drop the argument; tests check the values in the editor's own
  // parameter objects.
  void CorrMagnChanged(const audio::AeqParamCorrection&) override { Note("CorrMagnChanged"); }
  void CorrPhaseChanged(const audio::AeqParamCorrection&) override { Note("CorrPhaseChanged"); }
  void FirChanged(const audio::AeqParamFir&) override { Note("FirChanged"); }
  void IirChanged(const audio::AeqParamIir&) override { Note("IirChanged"); }

 private:
  void Note(const char* what) {
    ++calls;
    Log << QString::fromLatin1(what);
  }
};

class FakeGrid : public lab::EditGrid {
 public:
  explicit FakeGrid(QString name) : name_(std::move(name)) {}
  // InitGrid fills this and logs nothing, so setting up a table doesn't disturb a comparison of
  // Log.
  std::optional<lab::GridSetup> setup;
  void AddRow(std::int16_t i, const QString& a, const QString& b, const QString& c, bool, bool enabled, bool) override {
    // Index 2 with 100, 1 and 50, disabled, on the "eq" table reads "eq add 2 100|1|50 off". The
    // texts go in with one arg call, so a percent sign in a cell isn't taken for a placeholder.
    Note(QStringLiteral("add %1 %2|%3|%4%5").arg(i).arg(a, b, c, enabled ? QString() : QStringLiteral(" off")));
  }
  void RemoveRowNotUsed(std::int16_t i) override { Note(QStringLiteral("unused %1").arg(i)); }
  void RemoveRow(bool all, std::int16_t i) override { Note(QStringLiteral("remove %1 %2").arg(all).arg(i)); }
  void setSelection(std::int16_t i) override { Note(QStringLiteral("select %1").arg(i)); }
  void refreshGrid() override { Note(QStringLiteral("refresh")); }
  void InitGrid(const lab::GridSetup& s) override { setup = s; }
  void RefreshRow(std::int16_t i, const QString& a, const QString& b, const QString& c) override {
    Note(QStringLiteral("row %1 %2|%3|%4").arg(i).arg(a, b, c));
  }
  void SettaFocus(std::int16_t r) override { Note(QStringLiteral("focus %1").arg(r)); }
  void AddAllRowUsed(std::int16_t i, const QString& a, const QString& b, const QString& c, bool, bool enabled,
                     bool) override {
    Note(QStringLiteral("all %1 %2|%3|%4%5").arg(i).arg(a, b, c, enabled ? QString() : QStringLiteral(" off")));
  }

 private:
  void Note(const QString& s) { Log << name_ + QLatin1Char(' ') + s; }
  QString name_;
};

class FakePlot : public lab::params::CalcPlotHandles {
 public:
  // The prefix, such as "plot1 ", tells the plots apart and lets tests pick out or drop plot
  // entries by how they start.
  explicit FakePlot(int i) : p_(QStringLiteral("plot%1 ").arg(i)) {}
  void SetCursorSeg(std::int16_t s) override { Log << p_ + QStringLiteral("seg %1").arg(s); }
  void HideCursorSeg() override { Log << p_ + QStringLiteral("hideseg"); }
  // The flag isn't logged here, nor in the two other cursor switches: on and off give the same
  // entry.
  void SetShowCursor(bool) override { Log << p_ + QStringLiteral("cursor"); }
  void SetShowCursorPost(bool) override { Log << p_ + QStringLiteral("cursorpost"); }
  void SetFocusPEQ(std::int16_t f) override { Log << p_ + QStringLiteral("focuspeq %1").arg(f); }
  void LostFocusPEQ() override { Log << p_ + QStringLiteral("lostpeq"); }
  void SetFocusPEQPost(std::int16_t f) override { Log << p_ + QStringLiteral("focuspost %1").arg(f); }
  void LostFocusPEQPost() override { Log << p_ + QStringLiteral("lostpost"); }
  void SetShowCursorSmooth(bool) override { Log << p_ + QStringLiteral("smooth"); }
  void SetFocusSmoothMagn(std::int16_t r) override { Log << p_ + QStringLiteral("focusmagn %1").arg(r); }
  void LostFocusSmoothMagn() override { Log << p_ + QStringLiteral("lostmagn"); }
  void SetFocusSmoothPhase(std::int16_t r) override { Log << p_ + QStringLiteral("focusphase %1").arg(r); }
  void LostFocusSmoothPhase() override { Log << p_ + QStringLiteral("lostphase"); }
  void AddCurve(std::int16_t ix, std::int16_t view) override { Log << p_ + QStringLiteral("curve %1 %2").arg(ix).arg(view); }

 private:
  QString p_;
};

class ParamsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace lab::params;
    // Static, so the language file is read once per test program. If that failed, the assertion
    // below ends SetUp and the test body doesn't run.
    static const bool texts =
        ReadLanguageTables(QDir(testing_support::BinDir()).filePath(QLatin1String(lang::kLabLanguageFileName)));
    ASSERT_TRUE(texts);
    ResetParamsState();
    lab::ResetLabResults();
    ::DecimalComma = false;
    lab::UpdatingControls = false;
    Panel = {};
    Views = {};
    StartHooks = {};
    IrRefSample = 0;
    IrRefTime = 0;
    AutoIrCutWin = {};
    AutoIrCutWinKnown = false;
    IrCutWinDragged = false;
    SegDragActive = SmoothMagnDragActive = SmoothPhaseDragActive = false;
    TargetStateRestored = PostStateRestored = false;
    ViewState = {};
    LabChannel = 0;
    // The default device and mode let channel 0 take both FIR and IIR; tests change them for other
    // cases.
    LabDevice.ModelType = 7;
    LabProgram.InpEqMode(0) = 2;
    // The table index decides the name in Log: 0 is "seg", 3 is "magn" and 4 is "phase".
    for (int i = 0; i < 5; ++i) Views.Grids[std::size_t(i)] = &grids_[std::size_t(i)];
    for (int i = 0; i < 3; ++i) Views.Plots[std::size_t(i)] = &plots_[std::size_t(i)];
    gAeq = &engine_;
    gui::Install(&gui_);
    FileHooks = {};
    lab::params::windows::InstallRowProcedures();
    // The parameter page's windows are not here.
    lab_testing::RecordParamViews();
    // Last on purpose, as the installing steps above may have logged.
    Log.clear();
  }
  void TearDown() override {
    // The engine, tables, plots and dialog fake are members of this fixture and die with it after
    // each test, so the global pointers to them are dropped first.
    lab::params::gAeq = nullptr;
    lab::params::Views = {};
    gui::Install(nullptr);
  }
  // Log entries that start with `prefix`.
  static QStringList Only(const QString& prefix) {
    QStringList out;
    for (const QString& s : Log)
      if (s.startsWith(prefix)) out << s;
    return out;
  }

  FakeEngine engine_;
  std::array<FakeGrid, 5> grids_{FakeGrid("seg"), FakeGrid("eq"), FakeGrid("post"), FakeGrid("magn"), FakeGrid("phase")};
  std::array<FakePlot, 3> plots_{FakePlot(0), FakePlot(1), FakePlot(2)};
  gui::ScriptedGui gui_;
};
