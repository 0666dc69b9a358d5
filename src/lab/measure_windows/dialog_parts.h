#pragma once
// Pieces both measurement dialogs are made of: fixed dark frame, coloured labels, the
// thin progress bar and the tick pictures of the options.

#include <QString>
#include <cstdint>

class QDialog;
class QLabel;
class QProgressBar;
class QTimer;
class QWidget;

namespace lab::measure::windows {

// Fixed size in twips, no minimise or maximise box, background &HBBGGRR.
void SetUpDialogFrame(QDialog& d, int widthTw, int heightTw, std::uint32_t bgr);
// A label at left,top (twips) with its font and colour; width/height 0: fitted to its text.
QLabel* MakeLabel(QWidget* parent, int leftTw, int topTw, int widthTw, int heightTw, double pointSize, bool bold,
                  std::uint32_t bgr);
QProgressBar* MakeProgress(QWidget* parent, int leftTw, int topTw, int widthTw, int heightTw);
// The option's tick picture (ImgCheck 1 ticked, 0 empty).
void ShowTick(QLabel* image, bool ticked);
// An option row: its caption, whether it shows, its tick.
void SyncOption(QLabel* label, QLabel* image, const QString& text, bool shown, bool ticked);
// Starts or stops the poll and the time-out as asked; a running time-out keeps counting.
void SyncTimers(QTimer* poll, QTimer* timeout, bool polling, bool timing);
// A caption set only when it differs; a label made without a size is fitted to it.
void SetCaption(QLabel* l, const QString& text);

}  // namespace lab::measure::windows
