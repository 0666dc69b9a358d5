#pragma once
// A last-session project file that the start could not read: moved aside, so that the
// exit's write of a new one does not replace it, and the user told where it now is (or
// why it stayed where it was).

#include <QString>

namespace programs {

void KeepRefusedSession(const QString& path);

}  // namespace programs
