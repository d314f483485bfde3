// Output a terminal has not taken yet.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lorvex::bbshost::console {

// Held output, never more than a cap. A terminal that falls that far behind
// is better served by a fresh screen than by the stale bytes, so on overflow
// everything held is dropped and the backlog refuses more until clear().
class OutputBacklog {
 public:
  explicit OutputBacklog(std::size_t cap) : cap_(cap) {}

  // Holds bytes after what is held; past the cap drops all and overflows.
  void hold(std::string_view bytes);
  // The held bytes, oldest first.
  std::string_view bytes() const { return std::string_view(held_).substr(start_); }
  // Forgets the first count held bytes (the terminal took them).
  void consume(std::size_t count);
  std::size_t size() const { return held_.size() - start_; }
  bool empty() const { return size() == 0; }
  // True from an overflow until clear(): the terminal needs painting afresh.
  bool overflowed() const { return overflowed_; }
  // Nothing held, no overflow.
  void clear();

 private:
  std::size_t cap_;
  std::string held_;
  std::size_t start_ = 0;  // held_ before this was taken already
  bool overflowed_ = false;
};

}  // namespace lorvex::bbshost::console
