#pragma once
// Settings, access and groups against the emulator: slot 1 on loopback TCP (model 9, 4
// inputs and 8 outputs) with the editor open, as block editing's fixture sets it up.

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include "blocks/blocks_fixture.h"
#include "devices/groups.h"
#include "setup/state.h"
#include "setup/windows/install.h"
#include "shell/state.h"

namespace setup_testing {

using blocks_testing::Bytes;
using blocks_testing::Frame;

// A picture of the window into build/gallery for a person to look at.
inline void Shot(QWidget& w, const char* name) {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  w.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
}

class SetupFixture : public blocks_testing::BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    ResetSetupState();
    ResetGroupState();
    CurrentGroup = 0;
    // The set-up windows' hooks as the start-up installs them; the editor's caption is
    // not here.
    setup::InstallSetupHooks();
    devices::Hooks.AutoUpdate.RefreshEditorCaption = [this](std::int16_t s) { captionsRefreshed.push_back(s); };
  }
  void TearDown() override {
    ResetSetupState();
    ResetGroupState();
    BlocksFixture::TearDown();
  }
  std::vector<std::int16_t> captionsRefreshed;

  // Whole frames received since the last call.
  std::vector<Bytes> Raw() {
    std::vector<Bytes> out;
    for (const emulator::FrameRecord& f : emu.Frames())
      out.emplace_back(f.Frame(), f.Frame() + f.FrameLength());
    emu.ClearLog();
    return out;
  }
  static void Password(int offset, const char* six) {
    for (int k = 0; k < 6; ++k) HeaderTable[kSlot][offset + k] = std::uint8_t(six[k]);
  }
  // Block writes as (address, data).
  static std::vector<std::pair<int, Bytes>> Writes(const std::vector<Bytes>& frames) {
    std::vector<std::pair<int, Bytes>> out;
    for (const Bytes& f : frames) {
      if (f[3] != 21) continue;
      const int n = f[7] << 8 | f[8];
      out.push_back({f[4] << 16 | f[5] << 8 | f[6], Bytes(f.begin() + 9, f.begin() + 9 + n)});
    }
    return out;
  }
};

}  // namespace setup_testing
