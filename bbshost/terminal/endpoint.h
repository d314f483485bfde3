// One end of a side: the byte stream to and from a person's terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ansi/charset.h"

namespace lorvex::bbshost {

// What a read brought.
struct EndpointInput {
  std::string bytes;                // typed bytes, protocol already undone
  bool closed = false;              // the other end is gone
  std::optional<ansi::Charset> charset;   // the terminal turned out to want this character set
  bool repaint = false;             // the terminal's screen is to be painted afresh (resized, or
                                    // written over by the caller's own echo)
};

class Endpoint {
 public:
  virtual ~Endpoint() = default;
  // Readable when input (or a hang-up) is waiting.
  virtual int inputDescriptor() const = 0;
  // Reads what is waiting; call when inputDescriptor() is readable.
  virtual EndpointInput read() = 0;
  // Sends bytes to the terminal in one write; false once the other end is gone.
  // An endpoint may hold what the terminal does not take at once (see below).
  virtual bool send(std::string_view bytes) = 0;

  // Held output: a descriptor to wait on for writable while the endpoint
  // holds output, -1 when it holds none.
  virtual int heldOutputDescriptor() const { return -1; }
  // Sends what it can of the held output; call when heldOutputDescriptor()
  // is writable. True once output that had to be dropped has been caught up
  // with: the terminal's screen is then to be painted afresh.
  virtual bool sendHeld() { return false; }
  // How many columns the terminal has, if that is known.
  virtual std::optional<int> terminalColumns() const { return std::nullopt; }
};

}  // namespace lorvex::bbshost
