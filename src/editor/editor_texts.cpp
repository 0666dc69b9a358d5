/*
 * Fills the fourteen page-button tool tips in one shared array: one pass writes fixed English
 * texts, the other overwrites the same entries through the language lookup, so the pass that ran
 * last decides what the array holds.
 */
#include "editor/editor_texts.h"

#include "tables/name_tables.h"
#include "ui/language/language.h"

std::array<QString, 14> PageTipTexts;

namespace editor {

void FillDesignPageTips() {
  for (int i = 0; i < 12; ++i) PageTipTexts[std::size_t(i)] = QStringLiteral("View CH-") + ChannelLetters[std::size_t(i)];
  PageTipTexts[12] = QStringLiteral("View Routing/Mute");
  PageTipTexts[13] = QStringLiteral("View Gain/Mute/Meter");
}

void FillLanguagePageTips() {
  for (int i = 0; i < 12; ++i)
    PageTipTexts[std::size_t(i)] = GetLangText(QStringLiteral("StrViewlc")) + QStringLiteral("CH-") + ChannelLetters[std::size_t(i)];
  PageTipTexts[12] = GetLangText(QStringLiteral("StrViewRoutingMutelc"));
  PageTipTexts[13] = GetLangText(QStringLiteral("StrViewGainMuteMeterlc"));
}

}  // namespace editor
