#pragma once
// Pieces the generator and analyser windows share: twips to pixels, language texts, the
// dark panels and window ground, and the shared pop-up list filled from a text table.

#include <QFrame>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

namespace tools::parts {

QString T(const char* key);
int Px(double twips);
void Place(QWidget* w, int left, int top, int width, int height);
// Entry i of a table, "" outside it.
QString Entry(const QStringList& list, int i);
// The windows' ground (&H404040) with their name and caption.
void SetUpWindow(QWidget* w, const char* name, const QString& caption);
// A borderless panel on &H141414, in twips.
QFrame* Panel(QWidget* parent, int left, int top, int width, int height);
// Items 0.. of the generic list with the texts (one ticked), the rest hidden, the kind
// set, and the list popped up under the anchor.
void PopupGenericMenu(const QWidget* anchor, const QStringList& texts, int checked, int kind);
// Shows, raises and activates a window.
void BringToFront(QWidget* w);

}  // namespace tools::parts
