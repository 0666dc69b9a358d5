// Pictures of the editor laid out for each layout group and family: the levels, routing,
// input (each EQ mode) and output pages, under <build>/gallery/ for a person to look at.

#include "blocks/refresh.h"
#include "editor/layout_install.h"
#include "editor/window_fixture.h"

namespace editor_window_test {
namespace {

class LayoutGallery : public WindowFixture {
 protected:
  void Shot(std::int16_t slot, std::uint8_t type, std::int16_t page, const QString& name) {
    Slot(slot).ModelType = type;
    SetProgramDefaults(slot, 0, type);
    SelectedPage[std::size_t(slot)] = page;
    if (page < 12) SelectedChannel[std::size_t(slot)] = page;
    FrmEditDevice* w = Open(slot);
    ASSERT_NE(w, nullptr);
    w->InitGUI(slot);
    QApplication::processEvents();
    ASSERT_TRUE(w->grab().save(QDir(GalleryDir()).filePath("editor_layout_" + name + ".png")))
        << name.toStdString();
  }
};

TEST_F(LayoutGallery, GroupsFamiliesAndPages) {
  editor::InstallLayoutHooks();
  editor::Calls.RefreshEditDevice = blocks::RefreshEditDevice;
  const char* groups[] = {"2x4", "4x4", "2x6", "3x6", "4x8"};
  // Every group of the first family; one group of each other family.
  for (std::uint8_t type : {0, 1, 2, 3, 4, 8, 12}) {
    Shot(kBig, type, 13, QStringLiteral("%1_type%2_levels").arg(groups[type % 5]).arg(type));
    Shot(kBig, type, 12, QStringLiteral("%1_type%2_routing").arg(groups[type % 5]).arg(type));
  }
  for (std::uint8_t mode = 0; mode < 4; ++mode)
    for (std::uint8_t type : {4, 9}) {
      FirTable[kBig].InpEqPageOpen[1] = 1;
      Slot(kBig).ModelType = type;
      SetProgramDefaults(kBig, 0, type);
      ProgramTable[kBig][81 + 1] = mode;
      SelectedPage[kBig] = 1;
      SelectedChannel[kBig] = 1;
      FrmEditDevice* w = Open(kBig);
      ASSERT_NE(w, nullptr);
      ProgramTable[kBig][81 + 1] = mode;
      w->InitGUI(kBig);
      QApplication::processEvents();
      ASSERT_TRUE(w->grab().save(QDir(GalleryDir()).filePath(
          QStringLiteral("editor_layout_type%1_input_mode%2.png").arg(type).arg(mode))));
    }
  Shot(kBig, 9, 6, QStringLiteral("4x8_type9_output"));
  Shot(kBig, 2, 5, QStringLiteral("2x6_type2_output"));
}

}  // namespace
}  // namespace editor_window_test
