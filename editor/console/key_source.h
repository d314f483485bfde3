// Where the console's keys come from: the terminal, or a script in tests.
#pragma once

#include <cstdint>
#include <optional>

namespace lorvex::editor {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next DOS key code (an extended key is 0, then its scan code); waits for it.
  // Empty once no key can ever come (the terminal closed, the script ran out).
  virtual std::optional<std::uint8_t> nextKey() = 0;
  // True when nextKey would return at once.
  virtual bool keyWaiting() = 0;
};

}  // namespace lorvex::editor
