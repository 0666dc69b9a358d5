// Pictures of the generator window (narrow, and widened for a filtered type with its EQ)
// and of the analyser window with the bars of pink and white noise and of a 1 kHz sine.

#include "gen_fixture.h"
#include "tools/gen_rules.h"
#include "tools/windows/frm_noise_generator.h"
#include "tools/windows/frm_rta.h"

using namespace tools_testing;

namespace {

class GenGallery : public GenFixture {
 protected:
  void SetUp() override {
    GenFixture::SetUp();
    tools::InstallGeneratorWindow();
    tools::InstallRtaWindow();
  }
};

TEST_F(GenGallery, GeneratorNarrowAndFiltered) {
  H()[64] = 1, H()[94] = 1, H()[93] = 2, H()[65] = 4, H()[66] = 24;
  GeneratorDevice = kSlot;
  GeneratorOpen[kSlot] = -1;
  tools::FrmNoiseGenerator w;
  w.show();
  Shot(w, QStringLiteral("generator_sine.png"));
  A().GenEqGain[2] = 48, A().GenEqGain[8] = 14, A().GenEqType[11] = 9, A().GenEqQ[11] = 14;
  emit w.UCBtnNGenType[3]->Click();
  w.RefreshFrmNoiseGen(kSlot);
  Shot(w, QStringLiteral("generator_filtered.png"));
  EXPECT_GT(w.width(), w.UCPlotNGen->geometry().right());
  EXPECT_GT(w.height(), w.FramePar[6]->geometry().bottom());
}

TEST_F(GenGallery, AnalyserWithPinkWhiteAndSine) {
  H()[64] = 1, H()[66] = 30, H()[94] = 2, H()[93] = 1;
  A().RtaMode = 2, A().RtaChannel = 0, A().RtaAverages = 0, A().GenSineFreqIndex = 2;
  RtaDevice = kSlot;
  tools::FrmRTA w;
  RtaOpen[kSlot] = -1;
  w.show();
  const struct {
    int type;
    const char* name;
  } shots[] = {{1, "rta_pink.png"}, {0, "rta_white.png"}, {4, "rta_sine_1k.png"}};
  for (const auto& s : shots) {
    H()[65] = std::uint8_t(s.type);
    tools::SendGenerator(kSlot);
    shell::RtaTick();
    Shot(w, QString::fromLatin1(s.name));
  }
  EXPECT_GT(w.width(), w.UCPlotRTAdBfs->geometry().right());
}

}  // namespace
