#include "tools/view_all.h"

namespace tools {

}  // namespace tools
