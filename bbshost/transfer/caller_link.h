// The caller's connection as a file transfer uses it: the descriptors, the
// link's own protocol around the bytes, and an eight-bit clean path.
#pragma once

#include <string>
#include <string_view>

namespace lorvex::transfer {

// Bytes read from the wire, taken apart.
struct LinkInput {
  std::string data;    // for the transfer program
  std::string answer;  // wire bytes the link must send back (telnet negotiation)
};

// The transfer reads and writes the descriptors itself, without blocking, and
// puts the link's protocol around the bytes through decode and encode. Bytes
// the session read before the transfer are not part of it.
class CallerLink {
 public:
  virtual ~CallerLink() = default;
  // Readable when the caller sent something or hung up.
  virtual int inputDescriptor() const = 0;
  // Where bytes for the caller go; the same descriptor as the input for a socket.
  virtual int outputDescriptor() const = 0;
  // Telnet: commands dropped and IAC IAC undone, and CR NUL read as CR from
  // a caller that refused to send BINARY; nothing else changed. Keeps its
  // state across calls, since a command or a CR NUL can be split between
  // two reads.
  virtual LinkInput decode(std::string_view wire) = 0;
  // Telnet: IAC doubled, and a bare CR sent as CR NUL to a caller that
  // refused to take BINARY.
  virtual std::string encode(std::string_view data) = 0;
  // Asks for BINARY both ways; false when the caller refused, and the
  // transfer then escapes every control character.
  virtual bool beginBinary() = 0;
  // Puts the link back as it was before beginBinary.
  virtual void endBinary() = 0;
};

// A link with no protocol of its own: standard input and output, or a plain
// socket (the same descriptor twice).
class RawCallerLink final : public CallerLink {
 public:
  RawCallerLink(int input, int output) : input_(input), output_(output) {}
  int inputDescriptor() const override { return input_; }
  int outputDescriptor() const override { return output_; }
  LinkInput decode(std::string_view wire) override { return {std::string(wire), {}}; }
  std::string encode(std::string_view data) override { return std::string(data); }
  bool beginBinary() override { return true; }
  void endBinary() override {}

 private:
  int input_;
  int output_;
};

}  // namespace lorvex::transfer
