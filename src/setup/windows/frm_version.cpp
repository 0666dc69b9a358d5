/*
 * Shows a device's software version, firmware version and unique id as three caption and value
 * rows. The texts are read once through setup::LoadAbout during construction, so an open window
 * does not follow later changes.
 */
#include "setup/windows/frm_version.h"

#include "setup/about.h"
#include "setup/windows/window_parts.h"
#include "ui/controls/state.h"

using namespace setup_windows;

FrmVersion::FrmVersion(std::int16_t slot, QWidget* parent) : QDialog(parent) {
  const setup::AboutRows r = setup::LoadAbout(slot);
  setWindowTitle(r.Title);
  setFixedSize(Px(4800), Px(1800));
  setStyleSheet(QStringLiteral("#FrmVersion{background:black}"));
  setObjectName(QStringLiteral("FrmVersion"));
  setAttribute(Qt::WA_StyledBackground);
  // Captions and values share one order, which is also the row number taken by Value and
  // RowCaption.
  const QString captions[3] = {r.SoftwareCaption, r.FirmwareCaption, r.UniqueIdCaption};
  const QString values[3] = {r.Software, r.Firmware, r.UniqueId};
  for (int i = 0; i < 3; ++i) {
    captions_[std::size_t(i)] = Caption(this, captions[i], 240, 300 + 450 * i, 2400, 285, true);
    values_[std::size_t(i)] = Caption(this, values[i], 2700, 300 + 450 * i, 1900, 285);
  }
}

void FrmVersion::ShowModal(QWidget* parent) {
  FrmVersion w(CurrentDevice, parent);
  w.exec();
}
