#pragma once
// The search window. The main window runs RunDeviceSearch(parent), which opens it
// modally and then takes the results.

#include <QDialog>
#include <array>
#include <memory>

#include "devices/search.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;
class DeviceLinkTcp;

class FrmSearch : public QDialog {
  Q_OBJECT
 public:
  explicit FrmSearch(QWidget* parent = nullptr);
  ~FrmSearch() override;

  // False when the window's TCP link could not be initialised (it then closes at once).
  bool Ready() const { return ready_; }

  void ApplyLinkChoice(int index);
  // For tests and the gallery.
  QCheckBox* LinkBox(int i) const { return check_[std::size_t(i)]; }
  QLineEdit* OctetBox(int i) const { return ip_[std::size_t(i)]; }
  QLineEdit* IdBox(int i) const { return idBox_[std::size_t(i)]; }
  void ClickOk();
  void ClickCancel();
  bool MayClose() const { return mayClose_; }
  bool Waiting() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void OctetChanged(int i);
  void ScanDone(const QStringList& hosts);
  void ScanTimeout();
  void SetBusy(bool busy);

  bool ready_ = false;
  bool mayClose_ = true;
  std::unique_ptr<DeviceLinkTcp> tcp_;
  search::SearchRun run_;
  std::array<QCheckBox*, 3> check_{};
  std::array<QLineEdit*, 8> ip_{};
  std::array<QLineEdit*, 2> idBox_{};
  std::array<QWidget*, 2> frame_{};
  QLabel* status_ = nullptr;
  QLabel* host_ = nullptr;
  QTimer* timer_ = nullptr;
  std::array<QLabel*, 2> button_{};
  QString hostAddress_;
  bool inCorrection_ = false;
};

// The main window's search command: pauses polling, opens the window, takes the results.
void RunDeviceSearch(QWidget* parent);
