#pragma once
// How long a kind of run takes, read from the last few whole ones: their median, so that one
// run far longer than the rest (a drag step that had to find a way back into the rules) does
// not stand for the runs after it.

#include <algorithm>
#include <array>
#include <cstddef>

namespace audio {

class RecentRunTimes {
 public:
  void Add(double ms) {
    ms_[next_] = ms;
    next_ = (next_ + 1) % ms_.size();
    count_ = std::min(count_ + 1, ms_.size());
  }
  // The median of the runs kept (of an even count, the longer of the middle two); `none`
  // before the first.
  double Typical(double none) const {
    if (count_ == 0) return none;
    // The one that would stand at count_ / 2 in order (ties in the order kept).
    for (std::size_t i = 0; i < count_; ++i) {
      std::size_t rank = 0;
      for (std::size_t j = 0; j < count_; ++j) rank += ms_[j] < ms_[i] || (ms_[j] == ms_[i] && j < i);
      if (rank == count_ / 2) return ms_[i];
    }
    return ms_[0];
  }

 private:
  static constexpr std::size_t kKept = 5;
  std::array<double, kKept> ms_{};
  std::size_t next_ = 0, count_ = 0;
};

}  // namespace audio
