/*
 * Joins terminal input and queued output under one closed_ flag, so that a hang-up met on either
 * side is reported by read and makes later sends fail.
 */
#include "bbshost/caller/stdio_caller.h"

namespace lorvex::bbshost {

StdioCaller::StdioCaller(int input, int output)
    : output_(output),
      terminal_(input, output),
      nonBlocking_(output),
      link_(input, output) {}

EndpointInput StdioCaller::read() {
  EndpointInput input = terminal_.read();
  // A failed write shows here as the end of input too, even if the terminal still gives bytes.
  closed_ = closed_ || input.closed;
  input.closed = closed_;
  return input;
}

bool StdioCaller::send(std::string_view bytes) {
  if (closed_) return false;
  if (!queue_.write(output_, bytes)) closed_ = true;
  return !closed_;
}

bool StdioCaller::sendHeld() {
  if (closed_) return false;
  if (!queue_.writeHeld(output_)) {
    closed_ = true;
    return false;
  }
  return queue_.takeCaughtUp();
}

}  // namespace lorvex::bbshost
