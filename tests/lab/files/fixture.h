/*
 * Gives the lab file tests known global state and two ways to watch what code does to it.
 * LabStaged flattens the staged globals into one byte string, so a snapshot taken before a call
 * can be compared with one taken after it. FilesFixture resets shared globals, points AeqFolder at
 * a temporary directory and installs the scripted dialogs before each test. FakeTable turns the
 * calls a grid receives into strings, in order of arrival. Because the state is global, a derived
 * fixture that overrides SetUp or TearDown has to call the base version too.
 */
#pragma once
// A lab folder of its own for each test: the Tmp, Target, Post Target, Sessions and
// Project folders, fresh model and staging, the dialog seam scripted.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "lab/files/aeq_file.h"
#include "lab/files/codec.h"
#include "lab/files/row_lists.h"
#include "lab/lab_hook_fakes.h"
#include "lab/params/state.h"
#include "lab/plots/trace_tables.h"
#include "lab/results/results.h"
#include "lab/shell/state.h"
#include "lab/shell/upload.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/scripted_gui.h"
#include "ui/common/state.h"

// What the lab's readers stage or keep, written out as bytes: equal bytes, nothing taken.
inline std::vector<std::uint8_t> LabStaged() {
  using namespace lab::files;
  Enc e;
  PutViewState(e, ViewState);
  PutViewState(e, StoredViewState);
  PutAeqMode(e, StoredAeqMode);
  PutIrWindow(e, StoredIrWindow);
  PutFirOptions(e, StoredFirOptions);
  PutIirOptions(e, StoredIirOptions);
  PutTarget(e, StoredTarget);
  PutPeqFilters(e, StoredTargetFilters);
  PutPeqFilters(e, StoredPostFilters);
  PutCorrection(e, StoredMagnCorr);
  PutCorrection(e, StoredPhaseCorr);
  for (const GridRowList* l : {&StoredTargetEqBands, &StoredTargetSegments, &StoredPostEqBands, &StoredCorrMagnBands,
                               &StoredCorrPhaseBands, &StoredSmoothMagnBands, &StoredSmoothPhaseBands})
    PutRowList(e, *l);
  for (const std::vector<double>* v :
       {&StoredTargetSegStart, &StoredTargetSegStop, &StoredTargetSegSlope, &StoredSmoothMagnStart,
        &StoredSmoothMagnStop, &StoredSmoothMagnValue, &StoredSmoothPhaseStart, &StoredSmoothPhaseStop,
        &StoredSmoothPhaseValue, &TargetSegStart, &TargetSegStop, &TargetSegSlope}) {
    // The length goes ahead of the values so that a number moving between neighbouring vectors
    // still changes the bytes: {1},{2,3} and {1,2},{3} would otherwise both read 1 2 3.
    e.I32(std::int32_t(v->size()));
    e.Doubles(*v);
  }
  for (const QString& t : {StoredTargetPresetName, StoredPostPresetName}) {
    const QByteArray u = t.toUtf8();
    // This counts UTF-8 bytes, not characters: a name of one "é" writes 2.
    e.I32(std::int32_t(u.size()));
    e.w.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(u.constData()), std::size_t(u.size())));
  }
  // The braces compile only while all eight values share one type, so a field of another type
  // needs its own loop or line.
  for (std::int16_t v : {StoredTargetPresetIndex, StoredPostPresetIndex, StoredTargetModified, StoredPostEqModified,
                         StoredResetUnusedFilters, TargetModified, PostEqModified, ResetUnusedFilters})
    e.I16(v);
  const IrData& ir = LoadedIr;
  e.I32(std::int32_t(ir.Freq.size()));
  e.Doubles(ir.Freq);
  e.Doubles(ir.Magn);
  e.Doubles(ir.Phase);
  e.w.Text(ir.Name);
  for (std::int32_t v : {ProjectAeq.Kind, ProjectAeq.FirTaps, ProjectAeq.IirFilters}) e.I32(v);
  for (const auto* v : {&ProjectAeq.IirFreq, &ProjectAeq.IirQCode, &ProjectAeq.IirGainCode, &ProjectAeq.TapCodes}) {
    e.I32(std::int32_t(v->size()));
    for (std::int32_t x : *v) e.I32(x);
  }
  return e.w.Take();
}

class FilesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetParamsState();
    lab::ResetLabResults();
    lab::plots::ResetTraceColors();
    lab::files::ProjectAeq = {};
    lab::files::LoadedIr = {};
    lab::files::StoredViewState = {};
    ::DecimalComma = false;
    gui::Install(&gui_);
    AeqFolder = dir_.path();
    for (const char* f : {"Tmp", "Target", "Post Target", "Sessions", "Project"}) QDir(dir_.path()).mkpath(f);
    fileio::TestWriteFaults = {};
    // The lab window shows the session list and the stored plots; it is not here.
    lab_testing::RecordFileViews();
    RECORD_HOOK(lab::Hooks, SavePlotTraceLayouts);
  }
  void TearDown() override {
    // Clears a fault that the test itself set, so that it cannot fail writes in a later test built
    // on another fixture.
    fileio::TestWriteFaults = {};
    // gui_ is a member and dies with the fixture, so the installed pointer has to go first.
    gui::Install(nullptr);
  }
  QString Path(const QString& rel) const { return dir_.path() + QLatin1Char('/') + rel; }
  // A file that is missing or cannot be opened gives the same empty array as an empty file, so
  // absence needs a check of its own.
  QByteArray Bytes(const QString& rel) const {
    QFile f(Path(rel));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A failed ASSERT here returns from Put only; the calling test carries on. The file is closed
  // when f leaves scope, so a reader called next finds all the bytes.
  void Put(const QString& rel, const QByteArray& b) const {
    QFile f(Path(rel));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
  }

  gui::ScriptedGui gui_;
  QTemporaryDir dir_;
};

// Records what the row operations and readers ask of a table.
class FakeTable : public lab::files::GridTable {
 public:
  QStringList calls;
  void AddRow(std::int16_t i, const QString& a, const QString& b, const QString& c, bool added, bool enabled,
              bool selected) override {
    // AddRow(2, "a", "b", "c", true, false, true) logs "add 2 a|b|c 101".
    calls << QStringLiteral("add %1 %2|%3|%4 %5%6%7").arg(i).arg(a, b, c).arg(added).arg(enabled).arg(selected);
  }
  void RemoveRowNotUsed(std::int16_t i) override { calls << QStringLiteral("unused %1").arg(i); }
  void RemoveRow(bool all, std::int16_t i) override { calls << QStringLiteral("remove %1 %2").arg(all).arg(i); }
  void setSelection(std::int16_t i) override { calls << QStringLiteral("select %1").arg(i); }
  void refreshGrid() override { calls << QStringLiteral("refresh"); }
};
