// Signals to the host, read like input.
#pragma once

#include <optional>

namespace lorvex::bbshost {

class SignalSource {
 public:
  virtual ~SignalSource() = default;
  // Readable when a signal has arrived.
  virtual int descriptor() const = 0;
  // The signal that arrived, if one did.
  virtual std::optional<int> take() = 0;
};

}  // namespace lorvex::bbshost
