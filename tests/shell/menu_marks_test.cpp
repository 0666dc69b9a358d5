// The shared pop-up menus draw a check mark only where an item is checked: a tile's
// information list has no check boxes, a choice list marks its current item alone.

#include "shell_fixture.h"

#include "devices/device_slots.h"
#include "devices/tile_grid.h"
#include "devices/windows/menu_show.h"
#include "link/image/header_name.h"

#include <QAction>
#include <QMenu>

namespace shell_testing {
namespace {

struct Mark {
  bool checkable, checked;
  bool operator==(const Mark&) const = default;
};

// The visible items' marks as the menu stands when it pops up.
std::vector<Mark> MarksAtPopup(FrmMain& main, const MenuItems& items) {
  std::vector<Mark> marks;
  SharedMenus.Popup = [&](SharedMenu m, const QPoint&) {
    for (QAction* a : main.Menu(m)->actions())
      if (a->isVisible()) marks.push_back({a->isCheckable(), a->isChecked()});
  };
  ShowGenericMenu(items, 0, QPoint());
  return marks;
}

TEST_F(ShellFixture, PopupMenusMarkOnlyTheirCheckedItems) {
  ASSERT_EQ(Start(), shell::LoadResult::Loaded);
  DeviceRecord& d = DeviceTable[1];
  d.InUse = -1;
  d.ModelType = 6;
  d.LinkKind = LinkKindTcp;
  d.LinkText = QStringLiteral("127.0.0.2");
  QString name = QStringLiteral("STAGE");
  SetDeviceName(1, name);

  const MenuItems info = DeviceInfoItems(1);
  const std::vector<Mark> infoMarks = MarksAtPopup(*main_, info);
  ASSERT_FALSE(infoMarks.empty());
  for (const Mark& m : infoMarks) EXPECT_FALSE(m.checkable) << "an information line drawn with a check box";

  // A choice list after it: only the current item is marked; the list before leaves none.
  MenuItems choice{};
  for (int i = 0; i < 3; ++i) choice[std::size_t(i)] = {true, QStringLiteral("ITEM %1").arg(i), i == 1};
  EXPECT_EQ(MarksAtPopup(*main_, choice), (std::vector<Mark>{{false, false}, {true, true}, {false, false}}));
  choice[1].Checked = false;
  EXPECT_EQ(MarksAtPopup(*main_, choice), (std::vector<Mark>{{false, false}, {false, false}, {false, false}}));
}

}  // namespace
}  // namespace shell_testing
