#pragma once

namespace tools {

}  // namespace tools
