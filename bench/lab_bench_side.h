// The lab's globals that share names with Dravik's, reached from a file that sees only
// Dravik's headers.

#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace lab_bench {
void SetInstallFolder(const QString& folder);
void SetListenPage();
// A hand-over file for `slot` with the bridge's port and token.
QByteArray HandoverFor(std::int16_t slot, std::int32_t port, const QByteArray& token);
}  // namespace lab_bench
