#pragma once
// Texts of the device editor that do not need the window: the page buttons' tool tips.

#include <QString>
#include <array>

// The tool tips of the 14 page buttons ("View CH-A" .. "View Gain/Mute/Meter" until the
// language pass replaces them).
extern std::array<QString, 14> PageTipTexts;

namespace editor {

// The English start texts of the control set-up.
void FillDesignPageTips();
// The language texts: StrViewlc + "CH-" + letter for the channel pages, then the routing
// and levels pages' own keys.
void FillLanguagePageTips();

}  // namespace editor
