// The editor's reader of LORVEX<n>.CFG: numbers are words, and a word that is
// no number stops the reading with a report of where it stood.
#pragma once

#include <string>
#include <string_view>

#include "chatter/chatter_def.h"

namespace lorvex {

// Where a definition text stops making sense: the line and what stood there.
struct ChatterTextProblem {
  int line = 0;
  std::string found;
};

// The bytes of a definition file a piece at a time, so that a file of any
// size is read in bounded memory and no further than its last value.
class ChatterBytes {
 public:
  virtual ~ChatterBytes() = default;
  // The next piece of the file; empty at its end.
  virtual std::string_view nextPiece() = 0;
};

// A text in memory handed over in pieces of at most pieceSize bytes (all of
// it at once by default), as a file is read a buffer at a time.
class TextPieces : public ChatterBytes {
 public:
  explicit TextPieces(std::string_view text, std::size_t pieceSize = std::string_view::npos)
      : text_(text), pieceSize_(pieceSize) {}
  std::string_view nextPiece() override {
    const std::string_view piece = text_.substr(0, pieceSize_);
    text_.remove_prefix(piece.size());
    return piece;
  }

 private:
  std::string_view text_;
  std::size_t pieceSize_;
};

// Reads the text of a definition file into chatter (all fields cleared first):
// line 1 skipped, then the 26 values. A number is the next word after any
// blanks or line ends, as a signed decimal kept to its low 8 bits; the
// description keeps 40 characters of its line and a template 80. Lines missing
// at the end read as 0 or empty. False when a number's word is no decimal
// number; problem then says where.
bool readChatterText(ChatterBytes& bytes, ChatterDef& chatter, ChatterTextProblem& problem);
// The same, for a whole text in memory.
bool readChatterText(std::string_view text, ChatterDef& chatter, ChatterTextProblem& problem);

}  // namespace lorvex
