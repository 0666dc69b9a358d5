#pragma once
// The serial ports that did not open during a connect or a search, for the message that
// reports the outcome: each with its device file, the system's reason and what to do.

#include <QString>

namespace devices {

// Takes the ports' open failures: one paragraph each, "" when there were none.
QString TakeSerialOpenFailureText();
// `text`, then the failures' paragraphs when there are any.
QString WithSerialOpenFailures(const QString& text);

}  // namespace devices
