#pragma once
// The FIR windows against the emulator: the FIR tools' fixture with a folder for
// coefficient files and the gallery folder for the windows' pictures.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "blocks/common.h"
#include "fir/fir_fixture.h"
#include "fir/hooks.h"
#include "shell/state.h"

namespace fir_testing {

class FirWindowsFixture : public FirFixture {
 protected:
  void SetUp() override {
    FirFixture::SetUp();
    AppFolder = dir_.path();
    fir::Hooks.MarkEdited = [](std::int16_t s, std::int16_t c) { blocks::SetEdited(s, c); };
  }
  void TearDown() override {
    fir::Hooks = {};
    AppFolder.clear();
    FirFixture::TearDown();
  }
  // A coefficient file of `text` under the folder.
  QString File(const QString& name, const QByteArray& bytes) {
    const QString p = QDir(dir_.path()).filePath(name);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return p;
  }
  // `n` values, one a line: a pulse at 20 on a small slope.
  static QByteArray TapsText(int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) b += QByteArray::number(i == 20 ? 0.9 : 0.001 * (i % 7), 'f', 4) + "\r\n";
    return b;
  }
  static void Shot(QWidget& w, const QString& name) {
    const QString d = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    QDir().mkpath(d);
    EXPECT_TRUE(w.grab().save(QDir(d).filePath(name)));
  }
  static gui::ScriptedGui& Gui() { return testing_support::TestGui(); }

  QTemporaryDir dir_;
};

}  // namespace fir_testing
