// An endpoint in memory: nothing to read, every write kept.
#pragma once

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "bbshost/terminal/endpoint.h"

namespace lorvex::bbshost::testing {

// Typed bytes travel through a pipe, so code that polls inputDescriptor() sees real readiness,
// while sent bytes are kept in memory.
class RecordingEndpoint : public Endpoint {
 public:
  RecordingEndpoint() {
    if (::pipe(pipe_) != 0) pipe_[0] = pipe_[1] = -1;
  }
  ~RecordingEndpoint() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  RecordingEndpoint(const RecordingEndpoint&) = delete;
  RecordingEndpoint& operator=(const RecordingEndpoint&) = delete;

  // Readable only once something is typed.
  int inputDescriptor() const override { return pipe_[0]; }
  EndpointInput read() override {
    EndpointInput input;
    char buffer[256];
    // Blocks while the pipe is empty. Takes at most 256 bytes: of 300 typed, 44 wait for the next
    // call.
    const ssize_t got = ::read(pipe_[0], buffer, sizeof buffer);
    if (got > 0) input.bytes.assign(buffer, static_cast<std::size_t>(got));
    return input;
  }
  bool send(std::string_view bytes) override {
    // Stored before the callback runs, so onSend already finds this write in writes.
    writes.emplace_back(bytes);
    if (onSend) onSend(bytes);
    return true;
  }
  void type(std::string_view bytes) const { static_cast<void>(::write(pipe_[1], bytes.data(), bytes.size())); }
  // Joins the writes, so a text split over two sends can still be found.
  std::string everything() const {
    std::string all;
    for (const auto& write : writes) all += write;
    return all;
  }

  // One entry per send, in order, which lets a test check how output was divided.
  std::vector<std::string> writes;
  // Sees every write as it is made.
  std::function<void(std::string_view)> onSend;

 private:
  int pipe_[2];
};

}  // namespace lorvex::bbshost::testing
