#pragma once
// A recording stand-in for a hook that the code under test calls while the part that
// installs it is not in the test: each call logs the member's name; a value-returning
// member answers the type's default.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace testing_support {

// The stand-ins' calls, in order. Program-wide, so a stand-in left in a table after its
// test logs nowhere dangerous; the test main clears it before each test.
inline std::vector<std::string>& RecordedHookCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// Sets `hook` only where it is unset, so a test's own fake and the real installer stay.
template <class R, class... A>
void RecordCalls(std::function<R(A...)>& hook, const char* name) {
  if (hook) return;
  hook = [name](A...) -> R {
    RecordedHookCalls().emplace_back(name);
    if constexpr (!std::is_void_v<R>) return R{};
  };
}

}  // namespace testing_support

// RECORD_HOOK(lab::Hooks, LoadAsioTmp)
#define RECORD_HOOK(table, member) ::testing_support::RecordCalls((table).member, #member)
