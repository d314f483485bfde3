#include "bbshost/console/output_backlog.h"

#include <algorithm>

namespace lorvex::bbshost::console {

void OutputBacklog::hold(std::string_view bytes) {
  if (overflowed_ || bytes.empty()) return;
  if (bytes.size() > cap_ - std::min(cap_, size())) {
    clear();
    overflowed_ = true;
    return;
  }
  // Taken bytes are dropped only when they outweigh the rest, so a
  // terminal that takes a little at a time costs no quadratic copying.
  if (start_ > held_.size() / 2) {
    held_.erase(0, start_);
    start_ = 0;
  }
  held_.append(bytes);
}

void OutputBacklog::consume(std::size_t count) {
  start_ += std::min(count, size());
  if (start_ == held_.size()) {
    held_.clear();
    start_ = 0;
  }
}

void OutputBacklog::clear() {
  held_.clear();
  held_.shrink_to_fit();
  start_ = 0;
  overflowed_ = false;
}

}  // namespace lorvex::bbshost::console
