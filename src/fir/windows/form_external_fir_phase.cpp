/*
 * Runs one window over a single input's FIR: the constructor draws the taps already stored,
 * ImportFile replaces the drawn curves with those of a file, and StoreClick sends what was
 * prepared. prepared_ links the last two: it is empty until an import succeeds, so a store before
 * that does nothing. Pending is -1 from a successful import until a store succeeds, then 0.
 * maskBit_ and curves_ describe whatever is on the graph, stored or imported.
 */
#include "fir/windows/form_external_fir_phase.h"

#include <QApplication>
#include <QFileInfo>

#include "devices/state.h"
#include "fir/fir_file.h"
#include "fir/fir_store.h"
#include "fir/state.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "ui/common/masks.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace fir_windows {

namespace {
constexpr FirWindow::Layout kLayout{14625, 8400, 120, 960, 7560};
}

FormExternalFIRPhase::FormExternalFIRPhase(std::int16_t slot, std::int16_t input, QWidget* parent)
    : FirWindow(20.0, kLayout, parent), slot_(slot), input_(input) {
  setObjectName(QStringLiteral("FormExternalFIRPhase"));
  LoadButton()->setToolTip(ImportFirCaption);
  LoadButton()->SetOnClick([this] { ImportClick(); });
  InitViewControls();
  Graph()->SetCurves(nullptr);
  Graph()->Redraw();
  // With a bad slot or input the controls and an empty graph already exist, so the window still
  // opens, but no table is indexed.
  if (!image::IsValidSlot(slot) || input < 0 || input > 3) return;
  setWindowTitle(QStringLiteral("Current FIR - ") + FirTable[std::size_t(slot)].FirNames[std::size_t(input)]);
  // The channel's stored FIR: all 512 taps with the input's mode bit.
  maskBit_ = TestMaskBit(input, 0, 0, 0, ProgramTable[std::size_t(slot)].InpFirFlags());
  const std::vector<double> taps = fir::ChannelTaps(slot, input);
  fir::ComputeFirCurves(taps, fir::kFirSlotTaps, maskBit_, curves_);
  RedrawFirGraph();
}

void FormExternalFIRPhase::ShowModal(QWidget* parent) {
  FormExternalFIRPhase w(CurrentDevice, FirWindowChannel, parent);
  w.exec();
}

void FormExternalFIRPhase::ImportClick() {
  const std::optional<QString> path = ChooseFirFile(fileKind_);
  if (path) ImportFile(*path);
}

void FormExternalFIRPhase::ImportFile(const QString& path) {
  fir::FirFileKind kind = fir::FirFileKind(fileKind_);
  const fir::FirFileRead r = fir::ReadFirFile(path, false, &kind);
  // The kind is written back before the Ok check, so whatever the reader leaves in it also holds
  // after a failed read and goes into the next file dialog.
  fileKind_ = std::int16_t(kind);
  if (!r.Ok) return;
  const QString name = fir::FirNameFromTitle(QFileInfo(path).fileName());
  // The prepared FIR, its name and count change together, or not at all.
  std::optional<fir::PreparedFir> f = fir::PrepareFir(r.Taps, name);
  if (!f) return;
  setWindowTitle(GetLangText(QStringLiteral("StrImportedFIR")) + QStringLiteral(" - ") + name + QStringLiteral(" - ") +
                 GetLangText(QStringLiteral("StrTapslc")) + QStringLiteral(" = ") + QString::number(f->Count));
  maskBit_ = f->Flag;
  curves_ = f->Curves;
  // The move comes last because the title, flag and curves above are still read from f.
  prepared_ = std::move(f);
  RedrawFirGraph();
  StoreButton()->show();
  FrameModeView()->show();
  SetPending(-1);
}

void FormExternalFIRPhase::StoreClick() {
  if (!prepared_) return;
  StoreButton()->setCursor(Qt::BusyCursor);
  const auto progress = [this](int v, int max) { StoreProgress(v, max); };
  const bool ok = fir::StoreInputFir(slot_, input_, *prepared_, progress);
  StoreButton()->unsetCursor();
  if (!ok) {
    StoreFailed();
    return;
  }
  // Reached only on success; after a failed store the FIR stays pending and prepared_ is kept, so
  // the user can store again.
  SetPending(0);
  ShowFirName(slot_, input_);
  fir::MarkStored(slot_, input_);
  fir::CopyFirToLinkedInputs(slot_, input_, progress);
  CloseStored();
}

}  // namespace fir_windows
