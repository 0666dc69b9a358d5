#include "tools/windows/install.h"

#include "tools/windows/frm_noise_generator.h"
#include "tools/windows/frm_rta.h"

namespace tools {

void InstallToolWindows() {
  InstallGeneratorWindow();
  InstallRtaWindow();
}

}  // namespace tools
