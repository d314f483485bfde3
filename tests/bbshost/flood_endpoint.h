// A caller that floods: every read brings the next bytes of a long run
// ('a' to 'z' over and over) until the run is spent, as fast as the host
// reads. What the host has read of it is counted.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>

#include "bbshost/terminal/endpoint.h"

namespace lorvex::bbshost::testing {

class FloodEndpoint : public Endpoint {
 public:
  // What one read brings: as much as a socket read of the host's.
  static constexpr std::size_t kChunk = 4096;

  explicit FloodEndpoint(std::size_t bytes) : left_(bytes) {
    if (::pipe(pipe_) != 0) pipe_[0] = pipe_[1] = -1;
    // One byte kept in the pipe: readable while the run lasts.
    static_cast<void>(::write(pipe_[1], "!", 1));
  }
  ~FloodEndpoint() override {
    ::close(pipe_[0]);
    if (pipe_[1] >= 0) ::close(pipe_[1]);
  }
  FloodEndpoint(const FloodEndpoint&) = delete;
  FloodEndpoint& operator=(const FloodEndpoint&) = delete;

  // The byte at this place in the run.
  static int letter(std::size_t at) { return 'a' + static_cast<int>(at % 26); }

  int inputDescriptor() const override { return pipe_[0]; }
  EndpointInput read() override {
    EndpointInput input;
    const std::size_t size = std::min(kChunk, left_);
    for (std::size_t i = 0; i < size; ++i) input.bytes.push_back(static_cast<char>(letter(taken_ + i)));
    taken_ += size;
    left_ -= size;
    if (left_ == 0) {
      char kept = 0;
      static_cast<void>(::read(pipe_[0], &kept, 1));
      input.closed = hungUp_;
    }
    return input;
  }
  bool send(std::string_view) override { return true; }

  // The caller hangs up with the rest of the run still unread: the
  // descriptor shows the hang-up at once, the data only when read.
  void hangUp() {
    ::close(pipe_[1]);
    pipe_[1] = -1;
    hungUp_ = true;
  }
  // How many bytes of the run the host has read.
  std::size_t taken() const { return taken_; }

 private:
  int pipe_[2];
  std::size_t left_;
  std::size_t taken_ = 0;
  bool hungUp_ = false;
};

}  // namespace lorvex::bbshost::testing
