// One end of a side: the byte stream to and from a person's terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bbshost/charset.h"

namespace lorvex::bbshost {

// What a read brought.
struct EndpointInput {
  std::string bytes;                // typed bytes, protocol already undone
  bool closed = false;              // the other end is gone
  std::optional<Charset> charset;   // the terminal turned out to want this character set
  bool repaint = false;             // the terminal's screen is to be painted afresh (resized)
};

class Endpoint {
 public:
  virtual ~Endpoint() = default;
  // Readable when input (or a hang-up) is waiting.
  virtual int inputDescriptor() const = 0;
  // Reads what is waiting; call when inputDescriptor() is readable.
  virtual EndpointInput read() = 0;
  // Sends bytes to the terminal in one write; false once the other end is gone.
  virtual bool send(std::string_view bytes) = 0;
};

}  // namespace lorvex::bbshost
