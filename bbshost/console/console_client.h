// One terminal connected to the console socket: what it said it is, and the
// output it has not taken yet.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bbshost/console/console_protocol.h"
#include "bbshost/console/output_backlog.h"
#include "bbshost/local/file_descriptor.h"

namespace lorvex::bbshost::console {

// A connection, watched on the server's epoll descriptor from construction to
// destruction. Nothing here blocks: output the terminal does not take at once
// is held, up to the cap (see OutputBacklog).
class ConsoleClient {
 public:
  ConsoleClient(FileDescriptor fd, int events, std::size_t backlogCap);
  ~ConsoleClient();
  ConsoleClient(const ConsoleClient&) = delete;
  ConsoleClient& operator=(const ConsoleClient&) = delete;

  int fd() const { return fd_.get(); }
  // The terminal has gone (or is to go): the server forgets it.
  bool gone() const { return gone_; }
  void markGone() { gone_ = true; }

  // What it is, once it has greeted and been let in.
  const std::optional<Greeting>& greeting() const { return greeting_; }
  bool is(ConsoleRole role) const { return greeting_ && greeting_->role == role; }
  // The first line as far as it came.
  std::string& greetingSoFar() { return greetingSoFar_; }
  // Lets it in: "OK" is the first thing it gets.
  void admit(const Greeting& greeting);

  // What waits to be read, at most limit bytes; marks it gone at the end of its stream.
  std::string read(std::size_t limit);
  // Sends what the terminal takes at once and holds the rest.
  void send(std::string_view bytes);
  // Sends held output; true once a terminal that had fallen too far behind
  // can take output again: it is then to be painted afresh.
  bool sendHeld();
  std::size_t held() const { return backlog_.size(); }

 private:
  // Bytes the terminal took at once; 0 when it took none, or has gone.
  std::size_t sendNow(std::string_view bytes);
  // Asks the epoll descriptor for writable while output is held.
  void watchOutput();

  FileDescriptor fd_;
  int events_;
  std::optional<Greeting> greeting_;
  std::string greetingSoFar_;
  OutputBacklog backlog_;
  bool outputWatched_ = false;
  bool gone_ = false;
};

}  // namespace lorvex::bbshost::console
