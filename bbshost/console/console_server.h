// bbshost/console/: the sysop console of a door and `bbshost attach`. Uses
// bbshost/terminal/ and bbshost/local/.
//
// The local side's terminal when the sysop is somewhere else: a console
// socket that one `bbshost attach` at a time turns into the sysop's screen
// and keyboard.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ansi/charset.h"
#include "bbshost/console/console_socket.h"
#include "bbshost/console/output_backlog.h"
#include "bbshost/local/file_descriptor.h"
#include "bbshost/terminal/endpoint.h"

namespace lorvex::bbshost::console {

// Output waiting for a slow console is capped at this; past it the console
// is painted afresh once it catches up.
inline constexpr std::size_t kConsoleBacklogCap = 1 << 20;

// An endpoint that is always there, whether a sysop is attached or not:
// while nobody is, output is dropped (the side keeps the screen), and a sysop
// who attaches gets the charset of that terminal and a repaint from read().
// A second sysop is refused while one is attached; so is any user other than
// the host's own or root. No threads: everything happens in read() and
// send(), driven by the session's poll on inputDescriptor().
class ConsoleServer final : public Endpoint {
 public:
  // Listens at path (see ConsoleSocket); throws std::runtime_error when it cannot.
  explicit ConsoleServer(std::filesystem::path path);
  ~ConsoleServer() override;
  ConsoleServer(const ConsoleServer&) = delete;
  ConsoleServer& operator=(const ConsoleServer&) = delete;

  const std::filesystem::path& path() const { return socket_.path(); }
  // True while a sysop's terminal is attached.
  bool attached() const { return client_.has_value() && client_->greeted; }
  // Output held for the attached terminal; never above kConsoleBacklogCap.
  std::size_t pendingBytes() const { return backlog_.size(); }

  // Readable when a sysop attaches, types, detaches, or the terminal can take
  // held output.
  int inputDescriptor() const override { return events_.get(); }
  // Serves the console: attaches and refuses, passes on what was held. The
  // sysop's keys come back as bytes; charset and repaint when a sysop
  // attached or a slow terminal caught up. Never closed: a sysop who leaves
  // can come back.
  EndpointInput read() override;
  // Sends output to the attached terminal, if any; always true.
  bool send(std::string_view bytes) override;

 private:
  struct Client {
    FileDescriptor fd;
    bool greeted = false;
    std::string greeting;  // the first line, as far as it came
  };

  void acceptWaiting();
  void readClient(EndpointInput& input);
  void takeGreeting(std::string_view bytes, EndpointInput& input);
  void flushBacklog(EndpointInput& input);
  // Bytes the terminal took at once, or nullopt when it has gone.
  std::optional<std::size_t> sendNow(std::string_view bytes);
  void dropClient();
  void watch(int fd, bool output);

  ConsoleSocket socket_;
  FileDescriptor events_;  // epoll: the listener and the client as one descriptor
  std::optional<Client> client_;
  bool watchingOutput_ = false;
  OutputBacklog backlog_{kConsoleBacklogCap};
};

}  // namespace lorvex::bbshost::console
