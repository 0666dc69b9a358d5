#include "tools/windows/install.h"

namespace tools {

void InstallToolWindows() {
}

}  // namespace tools
