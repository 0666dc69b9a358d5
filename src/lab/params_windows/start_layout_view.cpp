/*
 * Connects the page start-up layout to the plots and scroll bars of the lab window. Attaching
 * wraps the plot controls it finds under the family names in adapters, owns those adapters here
 * and gives StartLayout plain pointers and callbacks; detaching takes them all back. Installing
 * only fills two hooks and needs no window.
 */
#include "lab/params_windows/start_layout_view.h"

#include <QPointer>
#include <memory>

#include "lab/params/editors.h"
#include "lab/params/startup_layout.h"
#include "lab/shell/layout.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/shell_windows/lab_controls.h"
#include "ui/controls/uc_v_scroll.h"

namespace lab::params::windows {

namespace {

// One plot of any family through the lab's common plot interface.
class PlotStartView : public StartPlot {
 public:
  // Both arguments are the same control under two types. The QPointer turns null when the widget
  // is destroyed, so p_ may be used only after w_ has been tested.
  PlotStartView(QWidget* w, lab::windows::LabPlotControl* p) : w_(w), p_(p) {}
  void SetPlotIdx(std::int16_t idx) override {
    if (w_) p_->setUcPlotIdx(idx);
  }
  void InitCurve(const std::array<std::int16_t, 5>& u) override {
    if (w_) p_->InitCurve(u[0], u[1], u[2], u[3], u[4]);
  }
  void SetPlotType(std::int16_t view) override {
    if (w_) p_->setUcPlotType(view);
  }
  void InitPlot(std::int16_t idx, std::int16_t view, bool enabled) override {
    if (w_) p_->InitPlot(idx, view, enabled);
  }

 private:
  QPointer<QWidget> w_;
  lab::windows::LabPlotControl* p_;
};

std::array<std::array<std::unique_ptr<PlotStartView>, 3>, kStartFamilies> g_plots;
QPointer<FrmWizPellix> g_window;

// The layout's family order against the window's control names.
constexpr const char* kFamilyNames[kStartFamilies] = {"UCPlot1", "UCPlotMis", "UCPlotListen1", "UCPlotVerify1"};

}  // namespace

void InstallStartLayout() {
  StartHooks.PageSetupFirstHalf = PageSetupFirstHalf;
  StartHooks.PageSetupSecondHalf = PageSetupSecondHalf;
}

void AttachStartLayout(FrmWizPellix& w) {
  g_window = &w;
  for (std::size_t fam = 0; fam < kStartFamilies; ++fam)
    for (int i = 0; i < 3; ++i) {
      QWidget* c = w.Control(kFamilyNames[fam], i);
      auto* p = dynamic_cast<lab::windows::LabPlotControl*>(c);
      // A control that is missing or of another type leaves a null pointer in its slot of the
      // layout.
      g_plots[fam][std::size_t(i)] = p ? std::make_unique<PlotStartView>(c, p) : nullptr;
      StartLayout.Plots[fam][std::size_t(i)] = g_plots[fam][std::size_t(i)].get();
    }
  // Looks the window up at call time, so a call after the window has gone does nothing.
  StartLayout.InitScroll = [](const char* bar) {
    if (auto* s = g_window ? g_window->ControlAs<UCvScroll>(bar) : nullptr) s->InitUCvScroll(100, 0, 0, true, 50);
  };
  StartLayout.LoadnPlot = [](std::int16_t index) {
    if (g_window) g_window->LoadnPlot(index);
  };
}

void DetachStartLayout() {
  // Goes first: StartLayout drops its raw pointers before g_plots destroys the adapters behind
  // them.
  StartLayout = {};
  g_plots = {};
  g_window = nullptr;
}

}  // namespace lab::params::windows
