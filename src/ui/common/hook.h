#pragma once
// Calls through a hook that the program's start-up installs. A hook found unset is a
// wiring fault: the call does nothing and answers a default value, as before, but it is
// reported (the log, and a failure in a test that installed a reporter) instead of
// passing in silence. Hooks with a working fallback at their call site keep their own
// `if (hook)` test.

#include <QtGlobal>
#include <functional>
#include <type_traits>
#include <utility>

namespace hook {

// Where a call was written. __builtin_FILE()/__builtin_LINE() as default arguments give the
// caller's place with GCC and clang alike; clang 14 with libstdc++ 12 has no
// std::source_location.
struct CallSite {
  const char* file;
  unsigned line;
};

// Where a test sends the reports; unset: the log only.
inline std::function<void(const char* file, unsigned line)> UnsetReporter;

inline void ReportUnset(const CallSite& at) {
  qCritical("hook called while not installed, at %s:%u", at.file, at.line);
  if (UnsetReporter) UnsetReporter(at.file, at.line);
}

template <class R, class... A>
class Required {
 public:
  Required(const std::function<R(A...)>& f, CallSite at) : f_(f), at_(at) {}
  template <class... B>
  R operator()(B&&... args) const {
    if (f_) return f_(std::forward<B>(args)...);
    ReportUnset(at_);
    if constexpr (!std::is_void_v<R>) return R{};
  }
  explicit operator bool() const { return bool(f_); }

 private:
  const std::function<R(A...)>& f_;
  CallSite at_;
};

// Need(Calls.ShowCopyCh)() calls the hook, or reports the call site when it is unset.
template <class R, class... A>
Required<R, A...> Need(const std::function<R(A...)>& f, const char* file = __builtin_FILE(),
                       unsigned line = __builtin_LINE()) {
  return Required<R, A...>(f, CallSite{file, line});
}

}  // namespace hook
