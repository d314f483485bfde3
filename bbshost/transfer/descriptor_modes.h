// Descriptor and signal settings a transfer needs for its duration only.
#pragma once

#include <signal.h>

namespace lorvex::transfer {

// Makes a descriptor non-blocking and puts its flags back on the way out.
class NonBlockingScope {
 public:
  explicit NonBlockingScope(int fd);
  ~NonBlockingScope();
  NonBlockingScope(const NonBlockingScope&) = delete;
  NonBlockingScope& operator=(const NonBlockingScope&) = delete;

 private:
  int fd_;
  int flags_;
};

// Blocks SIGPIPE in this thread, so a write to a caller or a program that is
// gone fails with EPIPE instead of ending the host; a SIGPIPE raised
// meanwhile is taken away before the mask is put back.
class SigpipeBlock {
 public:
  SigpipeBlock();
  ~SigpipeBlock();
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t previous_;
  bool wasPending_ = false;
};

// Sets O_NONBLOCK on a descriptor the transfer created itself.
void makeNonBlocking(int fd);

}  // namespace lorvex::transfer
