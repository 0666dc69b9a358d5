#include "tools/windows/install.h"

#include "tools/windows/frm_noise_generator.h"

namespace tools {

void InstallToolWindows() {
  InstallGeneratorWindow();
}

}  // namespace tools
