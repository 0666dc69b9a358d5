/*
 * Makes the editor's ShowCopyCh call open the copy dialog over the window active then.
 */
#include "blocks/windows/install.h"

#include "blocks/windows/frm_copy_ch.h"
#include "editor/editor_calls.h"

#include <QApplication>

namespace blocks {

void InstallBlockWindows() {
  editor::Calls.ShowCopyCh = [] { FrmCopyCh::ShowModal(QApplication::activeWindow()); };
}

}  // namespace blocks
