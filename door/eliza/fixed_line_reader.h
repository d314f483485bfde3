// Reading a text file the way a fixed line buffer does: a line longer than the
// buffer is taken in pieces, each piece a line of its own.
#pragma once

#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>

namespace lorvex {

class FixedLineReader {
 public:
  explicit FixedLineReader(std::streambuf& source) : source_(source) {}

  // The next line with at most room characters, its line end cut off; a CR LF
  // pair counts as one line end, as a DOS text file is read, and so does a CR
  // alone. Nothing when the
  // file has ended before a single character could be read.
  std::optional<std::string> read(std::size_t room);

 private:
  // The next character with every line end folded into LF, or EOF.
  std::streambuf::int_type next();

  std::streambuf& source_;
};

}  // namespace lorvex
