/*
 * Lets the user choose a firmware file and start an update, showing status and progress on the
 * way. The logic object holds the texts and does the work; this window passes clicks to it and
 * copies its fields into labels. Construction loads the logic, installs its repaint callbacks,
 * builds the widgets and then fills them.
 */
#include "setup/windows/fw_update_demo.h"

#include <QProgressBar>

#include "setup/windows/window_parts.h"
#include "ui/controls/state.h"

using namespace setup_windows;

FwUpdateDemo::FwUpdateDemo(std::int16_t slot, QWidget* parent)
    : FwUpdateDemo(setup::FirmwareTwin::Update, slot, {}, {}, parent) {}

FwUpdateDemo::FwUpdateDemo(setup::FirmwareTwin twin, std::int16_t slot, const QString& host,
                           const QString& uniqueId, QWidget* parent)
    : QDialog(parent) {
  logic_.Load(twin, slot, host, uniqueId);
  // The callbacks use widgets that Build creates later, so the logic must not call them before
  // that. repaint draws at once, which keeps progress visible even while a long call holds up the
  // event loop.
  logic_.RepaintStatus = [this] {
    status_->setText(logic_.Status);
    status_->repaint();
  };
  logic_.RepaintBar = [this] {
    bar_->setValue(logic_.Bar);
    percent_->setText(logic_.Percent);
    bar_->repaint();
    percent_->repaint();
  };
  if (twin == setup::FirmwareTwin::Update)
    Build(5535, 3585);
  else
    Build(5325, 3225);
  Show();
}

void FwUpdateDemo::Build(int w, int h) {
  setWindowTitle(logic_.Title);
  setFixedSize(Px(w), Px(h));
  setObjectName(QStringLiteral("FwUpdateDemo"));
  setStyleSheet(QStringLiteral("#FwUpdateDemo{background:black}"));
  setAttribute(Qt::WA_StyledBackground);
  const QString captions[3] = {logic_.VersionCaption, logic_.NameCaption, logic_.UniqueIdCaption};
  for (int i = 0; i < 3; ++i) {
    captions_[std::size_t(i)] = Caption(this, captions[i], 240, 240 + 360 * i, 2100, 285, true);
    values_[std::size_t(i)] = Caption(this, {}, 2400, 240 + 360 * i, w - 2640, 285);
  }
  load_ = new SwitchLabel(logic_.LoadTip, this, [this] {
    logic_.ChooseFile();
    file_->setText(logic_.FileLabel);
  });
  load_->setGeometry(Px(240), Px(1380), Px(2000), Px(330));
  load_->setToolTip(logic_.LoadTip);
  file_ = Caption(this, {}, 2400, 1420, w - 2640, 285);
  start_ = new SwitchLabel(logic_.UpdateTip, this, [this] {
    // The file label is refreshed whatever the result; only a true result closes the dialog as
    // accepted, otherwise it stays open.
    const bool done = logic_.Start();
    file_->setText(logic_.FileLabel);
    if (done) {
      Loaded();
      accept();
    }
  });
  start_->setGeometry(Px(240), Px(1800), Px(2000), Px(330));
  start_->setToolTip(logic_.UpdateTip);
  status_ = Caption(this, {}, 240, h - 900, w - 480, 285);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  // Leaves room for the percentage: at width 5535 the bar ends at 240 + 4095 = 4335 and the text
  // starts at 4455.
  bar_->setGeometry(Px(240), Px(h - 540), Px(w - 1440), Px(240));
  percent_ = Caption(this, {}, w - 1080, h - 560, 840, 285);
}

// Needs the widgets from Build, which leaves the value, file and status labels empty.
void FwUpdateDemo::Show() {
  values_[0]->setText(logic_.Version);
  values_[1]->setText(logic_.Name);
  values_[2]->setText(logic_.UniqueId);
  file_->setText(logic_.FileLabel);
  status_->setText(logic_.Status);
  bar_->setValue(logic_.Bar);
  percent_->setText(logic_.Percent);
}

void FwUpdateDemo::ShowModal(QWidget* parent) {
  FwUpdateDemo w(CurrentDevice, parent);
  w.exec();
}
