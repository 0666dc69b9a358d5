// The page start-up layout on the lab window: the twelve plots, the section pictures and
// panel records of the three columns, the handles shown from the restored lists, the
// start extremes and the LISTEN and verify ranges. The page picture goes to
// <build>/gallery/lab_start_layout_*.png.

#include "lab_window_fixture.h"

#include "lab/params/startup_layout.h"
#include "lab/params/views.h"
#include "lab/results/listen_arrays.h"
#include "lab/shell/layout.h"
#include "lab/shell_windows/lab_controls.h"
#include "ui/controls/uc_vertical_pic.h"
#include "ui/language/language.h"

namespace {

using namespace lab::params;
using lab::Ctl;
using lab::Prop;
using namespace lab;

using StartLayoutTest = lab_window_fixture::LabWindowTest;

// Stands in for a plot and logs what the start-up asks of it.
class RecordingPlot : public StartPlot {
 public:
  // The log is held by reference and shared by all the fakes, so it keeps the order of calls
  // across plots and not just within one.
  RecordingPlot(QStringList& log, QString name) : log_(log), name_(std::move(name)) {}
  void SetPlotIdx(std::int16_t i) override { log_ << QStringLiteral("%1 idx %2").arg(name_).arg(i); }
  // The five values are written without separators, which stays readable because each start value
  // is a single digit: 4, 9, 6, 6, 6 becomes "49666".
  void InitCurve(const std::array<std::int16_t, 5>& u) override {
    log_ << QStringLiteral("%1 curves %2%3%4%5%6").arg(name_).arg(u[0]).arg(u[1]).arg(u[2]).arg(u[3]).arg(u[4]);
  }
  void SetPlotType(std::int16_t v) override { log_ << QStringLiteral("%1 view %2").arg(name_).arg(v); }
  void InitPlot(std::int16_t i, std::int16_t v, bool on) override {
    log_ << QStringLiteral("%1 init %2 %3 %4").arg(name_).arg(i).arg(v).arg(on);
  }

 private:
  QStringList& log_;
  QString name_;
};

// Runs once with plot count index 2 and once with 0, opening and closing the window each time,
// since the visibility of the third plot depends on it.
TEST_F(StartLayoutTest, EveryPlotStartsOnItsViewWithItsFamilysTraces) {
  for (std::int16_t count : {2, 0}) {
    SCOPED_TRACE(count);
    Open();
    // Set on the open window and compared after `Restart()`, so the value has to survive the
    // restart and must not be overwritten by the start-up layout.
    ViewState.PlotCountIndex = count;
    Restart();
    EXPECT_EQ(ViewState.PlotCountIndex, count);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(Calc(i));
      EXPECT_EQ(Calc(i)->Model.ucPlotIdx, i);
      // Each plot starts on the view with its own index: plot 0 on view 0, plot 1 on view 1, plot
      // 2 on view 2.
      EXPECT_EQ(Calc(i)->Model.ucPlotType, i);
      EXPECT_EQ(Calc(i)->Model.TraceUpper, kStartTraceUppers[kStartCalc]);
      // The other families are still the window's stand-ins here.
      const struct {
        const char* name;
        StartFamily family;
      } others[] = {{"UCPlotMis", kStartMis}, {"UCPlotListen1", kStartListen}, {"UCPlotVerify1", kStartVerify}};
      for (const auto& o : others) {
        auto* p = w->ControlAs<lab::windows::PlotPlaceholder>(o.name, i);
        if (!p) continue;
        SCOPED_TRACE(o.name);
        EXPECT_EQ(p->plotIdx, i);
        EXPECT_EQ(p->plotType, i);
        EXPECT_EQ(p->uppers, kStartTraceUppers[o.family]);
      }
    }
    w->PageButtonClicked(2);
    EXPECT_TRUE(w->Control("UCPlot1", 0)->isVisible());
    // The third plot is shown only for count index 2; with 0 it must stay hidden although it was
    // set up like the others.
    EXPECT_EQ(w->Control("UCPlot1", 2)->isVisible(), count == 2);
    Close();
  }
}

TEST_F(StartLayoutTest, PlotsAreSetUpIndexByIndexThenGivenTheirViews) {
  QStringList log;
  std::vector<std::unique_ptr<RecordingPlot>> fakes;
  // The callback passed to `Open` puts the fakes into the layout's plot table, where the start-up
  // picks them up. `fakes` owns them and keeps them alive until the log has been compared.
  Open([&] {
    const char* names[kStartFamilies] = {"calc", "mis", "listen", "verify"};
    for (std::size_t fam = 0; fam < kStartFamilies; ++fam)
      for (std::size_t i = 0; i < 3; ++i) {
        fakes.push_back(std::make_unique<RecordingPlot>(log, QStringLiteral("%1%2").arg(names[fam]).arg(i)));
        StartLayout.Plots[fam][i] = fakes.back().get();
      }
  });
  // The expected log has two passes. The first goes index by index through the families, four
  // lines a plot: "calc0 idx 0", "calc0 curves 49666", "calc0 view 3", "calc0 init 0 0 0", then
  // the same for "mis0". That gives 3 x 4 x 4 = 48 lines, and the second pass adds 12.
  QStringList expected;
  for (int i = 0; i < 3; ++i)
    for (const char* fam : {"calc", "mis", "listen", "verify"}) {
      const QString n = QStringLiteral("%1%2").arg(fam).arg(i);
      const QString uppers = fam == QLatin1String("calc")  ? "49666"
                             : fam == QLatin1String("mis") ? "00000"
                             : fam == QLatin1String("listen") ? "27444"
                                                              : "25555";
      expected << n + " idx " + QString::number(i) << n + " curves " + uppers << n + " view 3"
               << n + QStringLiteral(" init %1 0 0").arg(i);
    }
  // Here the loops are swapped: family by family, each plot receives its own view, as in "calc0
  // view 0", "calc1 view 1". This replaces the view 3 that every plot was given during set-up.
  for (const char* fam : {"calc", "mis", "listen", "verify"})
    for (int i = 0; i < 3; ++i) expected << QStringLiteral("%1%2 view %2").arg(fam).arg(i);
  EXPECT_EQ(log, expected);
}

TEST_F(StartLayoutTest, ColumnsStartWithTheirPicturesAndPanelRecords) {
  Open();
  EXPECT_EQ(OpenParamPanel, 255);
  // One entry for each page's column. Captions belong to the section pictures and titles to the
  // panel records; they are separate lists because the two texts differ for some sections. The
  // number of captions decides how many sections are checked: 6, 3 and 2.
  const struct {
    int page;
    const char* picture;
    const char* title;
    std::vector<const char*> captions, titles;
    std::vector<float> heights;  // 0: laid out by its editor
    std::int16_t state;
  } columns[] = {
      {2, "UCPictureVertical", "LabelParamTiltle",
       {"StrDEVICE", "StrIRWINuc", "StrSMOOTHuc", "StrTARGET", "StrAEQ", "StrIRTitleFrame_6"},
       {"StrIRTitleFrame_4", "StrIRTitleFrame_5", "StrSMOOTHING", "StrTARGET", "StrAEQ", "StrIRTitleFrame_6"},
       {2040, 2640, 0, 0, 0, 0}, 0},
      {1, "UCPictureVerticalMis", "LabelParamTiltleMis",
       {"StrAsioFrame_0", "StrIRTitleFrame_1", "StrIMPORTIRuc"},
       {"StrIRTitleFrame_0", "StrIRTitleFrame_1", "StrIRTitleFrame_2"}, {3030, 1080, 1170}, 1},
      {3, "UCPictureVerticalListen", "LabelParamTiltleListen", {"StrAsioFrame_0", "StrIRTitleFrame_3"},
       {"StrIRTitleFrame_0", "StrIRTitleFrame_3"}, {3030, 0}, 1},
  };
  for (const auto& c : columns) {
    SCOPED_TRACE(c.page);
    const lab::PanelColumn& col = lab::ColumnOfPage(c.page);
    for (std::size_t k = 0; k < c.captions.size(); ++k) {
      SCOPED_TRACE(k);
      auto* pic = w->ControlAs<UCVerticalPic>(c.picture, int(k));
      ASSERT_TRUE(pic);
      EXPECT_EQ(pic->Caption(), GetLangText(QString::fromLatin1(c.captions[k])));
      // If a text key were unknown, both sides of the comparison above could be empty and still
      // match; this line rules that out.
      EXPECT_FALSE(pic->Caption().isEmpty());
      EXPECT_FALSE(pic->Selected());
      // The pictures are stacked without gaps: the first starts at 0 and each following one starts
      // where the previous one ends, at its top plus its height.
      EXPECT_EQ(G(c.picture, int(k), Prop::Top), k == 0 ? 0.0f
                                                          : G(c.picture, int(k) - 1, Prop::Top) +
                                                                G(c.picture, int(k) - 1, Prop::Height));
      const ParamPanelRecord& r = col.records[k];
      EXPECT_EQ(r.Title, GetLangText(QString::fromLatin1(c.titles[k])));
      EXPECT_EQ(w->ControlAs<QLabel>(c.title, int(k))->text(), r.Title);
      EXPECT_EQ(r.State, c.state);
      EXPECT_EQ(r.ClosedHeight, 240);
      EXPECT_GT(r.OpenHeight, 240);
      // A height of 0 in the table skips the exact comparison; such a panel only has to be taller
      // open than closed.
      if (c.heights[k] != 0) {
        EXPECT_EQ(r.OpenHeight, c.heights[k]);
      }
    }
  }
  // The smoothing, target, ZOV and post-EQ panels open to what their editors stacked.
  EXPECT_EQ(ParamPanels[2].OpenHeight, float(int(ParamPanels[2].OpenHeight / 240)) * 240);
  // These panels must no longer have the height from the start table, which shows that their
  // editors replaced it.
  for (std::size_t k : {2, 3, 4, 5}) EXPECT_NE(ParamPanels[k].OpenHeight, lab::StartPanelsOfPage(2)[k].openHeight) << k;
  EXPECT_EQ(ParamPanels[0].Width, ParamPanelWidth);
  EXPECT_EQ(ParamPanelWidth, G("FrameParamFix", -1, Prop::Width));
}

// Rows are entered in a first window and the handle flags are read after a restart. An empty list
// must leave the handles of all three plots off, and the target and post-EQ flags must follow
// their own lists.
TEST_F(StartLayoutTest, FilterHandlesShowOnlyForRestoredLists) {
  const struct {
    bool target, post;
  } cases[] = {{false, false}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target << c.post);
    Open();
    if (c.target) {
      emit Grid("GridEQTarget")->SendAddRow();
      emit Grid("GridEQTarget")->CurveChanged(0, "1000", "-4", "2");
    }
    if (c.post) {
      emit Grid("GridEQpostTarget")->SendAddRow();
      emit Grid("GridEQpostTarget")->CurveChanged(0, "250", "2", "1");
    }
    Restart();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Calc(i)->ucShowCursor, c.target);
      EXPECT_EQ(Calc(i)->ucShowCursorPost, c.post);
    }
    Close();
    // The saved lists are deleted and an empty folder is put back; otherwise the next case would
    // restore the rows of this one.
    QDir(dir_.path() + "/Tmp").removeRecursively();
    QDir(dir_.path()).mkpath("Tmp");
  }
}

TEST_F(StartLayoutTest, ExtremesAndListenAndVerifyRangesStartAtTheirValues) {
  // Both start times get a wrong value before the window opens, so the -0.1 expected below can
  // only come from the start-up writing it.
  ListenTimeFirst = VerifyTimeMin = 5;
  Open();
  // The extremes start crossed, with the maximum below the minimum: -20 against 20. In a running
  // search a first value of 0 would then replace both.
  EXPECT_EQ(MagnTraceMax[2], -20);
  EXPECT_EQ(MagnTraceMin[2], 20);
  EXPECT_EQ(UnwrapTraceMax[2], -180);
  EXPECT_EQ(UnwrapTraceMin[2], 180);
  EXPECT_EQ(GroupDlyTraceMax[2], -30);
  EXPECT_EQ(GroupDlyTraceMin[2], 30);
  // Pointers to the globals of both pages, so that one loop holds LISTEN and verify to the same
  // start values.
  const struct {
    const char* page;
    double *xmin, *xmax;
    PlotRanges *time, *magn, *unwrap, *groupDly;
  } sets[] = {{"listen", &ListenTimeFirst, &ListenTimeLast, &ListenPlotRangeTime, &ListenPlotRangeMagn,
               &ListenPlotRangeUnwrap, &ListenPlotRangeGroupDly},
              {"verify", &VerifyTimeMin, &VerifyTimeMax, &VerifyPlotRangeTime, &VerifyPlotRangeMagn,
               &VerifyPlotRangeUnwrap, &VerifyPlotRangeGroupDly}};
  for (const auto& s : sets) {
    SCOPED_TRACE(s.page);
    EXPECT_EQ(*s.xmin, -0.1);
    EXPECT_EQ(*s.xmax, 0.1);
    for (std::size_t p = 0; p < 3; ++p) {
      SCOPED_TRACE(p);
      EXPECT_EQ((*s.time)[p].XMin, -0.1);
      EXPECT_EQ((*s.time)[p].XMax, 0.1);
      const PlotRange& m = (*s.magn)[p];
      // The fields are compared as one list, so a failure prints all six numbers together.
      EXPECT_EQ(std::vector<double>({m.XMin, m.XMax, m.YMinOriginal, m.YMaxOriginal, m.YMin, m.YMax}),
                std::vector<double>({10, 22000, -15, 15, -15, 15}));
      // Group delay starts on the same -180 to 180 as the unwrapped phase, in the original limits
      // as well as in the current ones.
      for (const PlotRanges* r : {s.unwrap, s.groupDly}) {
        const PlotRange& v = (*r)[p];
        EXPECT_EQ(std::vector<double>({v.YMinOriginal, v.YMaxOriginal, v.YMin, v.YMax}),
                  std::vector<double>({-180, 180, -180, 180}));
      }
    }
  }
}

TEST_F(StartLayoutTest, PictureOfTheComputationPage) {
  Open();
  w->PageButtonClicked(2);
  // The plots fit their children to the new sizes on the pending resize events.
  QCoreApplication::processEvents();
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/lab_start_layout_page2.png")));
  // Opening the panels changes the layout again, so the events have to be processed a second time
  // before the next picture is taken.
  for (int k : {3, 4}) lab::TogglePanel(*w, 2, std::int16_t(k));
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/lab_start_layout_page2_open.png")));
}

}  // namespace
