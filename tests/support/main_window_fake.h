#pragma once
// The main window's side of the language tables, for tests that build them without a main
// window: what was set on which control, where a test can read it back.

#include "ui/language/state.h"

#include <QString>
#include <map>
#include <utility>

namespace testing_support {

class MainWindowFake {
 public:
  using Key = std::pair<lang::MainControl, int>;

  MainWindowFake() { Install(); }
  ~MainWindowFake() { lang::MainWindow = {}; }
  MainWindowFake(const MainWindowFake&) = delete;
  MainWindowFake& operator=(const MainWindowFake&) = delete;

  // Again, after a test's reset cleared the table.
  void Install() {
    lang::MainWindow.setVisible = [this](lang::MainControl c, int i, bool on) { visible[{c, i}] = on; };
    lang::MainWindow.setCaption = [this](lang::MainControl c, int i, const QString& s) { captions[{c, i}] = s; };
    lang::MainWindow.setChecked = [this](lang::MainControl c, int i, bool on) { checked[{c, i}] = on; };
    lang::MainWindow.setToolTip = [this](lang::MainControl c, int i, const QString& s) { tips[{c, i}] = s; };
  }

  std::map<Key, bool> visible;
  std::map<Key, QString> captions;
  std::map<Key, bool> checked;
  std::map<Key, QString> tips;
};

}  // namespace testing_support
