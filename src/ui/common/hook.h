#pragma once
// Calls through a hook that the program's start-up installs. A hook found unset is a
// wiring fault: the call does nothing and answers a default value, as before, but it is
// reported (the log, and a failure in a test that installed a reporter) instead of
// passing in silence. Hooks with a working fallback at their call site keep their own
// `if (hook)` test.

#include <QtGlobal>
#include <functional>
#include <source_location>
#include <type_traits>
#include <utility>

namespace hook {

// Where a test sends the reports; unset: the log only.
inline std::function<void(const char* file, unsigned line)> UnsetReporter;

inline void ReportUnset(const std::source_location& at) {
  qCritical("hook called while not installed, at %s:%u", at.file_name(), unsigned(at.line()));
  if (UnsetReporter) UnsetReporter(at.file_name(), unsigned(at.line()));
}

template <class R, class... A>
class Required {
 public:
  Required(const std::function<R(A...)>& f, std::source_location at) : f_(f), at_(at) {}
  template <class... B>
  R operator()(B&&... args) const {
    if (f_) return f_(std::forward<B>(args)...);
    ReportUnset(at_);
    if constexpr (!std::is_void_v<R>) return R{};
  }
  explicit operator bool() const { return bool(f_); }

 private:
  const std::function<R(A...)>& f_;
  std::source_location at_;
};

// Need(Calls.ShowCopyCh)() calls the hook, or reports the call site when it is unset.
template <class R, class... A>
Required<R, A...> Need(const std::function<R(A...)>& f,
                       std::source_location at = std::source_location::current()) {
  return Required<R, A...>(f, at);
}

}  // namespace hook
