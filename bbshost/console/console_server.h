// bbshost/console/: the sysop console of a door, `bbshost attach` and
// `bbshost list`, and the page of a sysop who is away. The console proper
// uses bbshost/terminal/ and bbshost/local/; the page (sysop_page.h, a
// target of its own) uses bbshost/session/ too.
//
// The local side's terminal when the sysop is somewhere else: a console
// socket that one `bbshost attach` at a time turns into the sysop's screen
// and keyboard, while others may watch.
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include "ansi/charset.h"
#include "bbshost/console/console_client.h"
#include "bbshost/console/console_socket.h"
#include "bbshost/console/door_status.h"
#include "bbshost/local/file_descriptor.h"
#include "bbshost/terminal/endpoint.h"

namespace lorvex::bbshost::console {

// Output waiting for a slow terminal is capped at this, for each terminal;
// past it that terminal is painted afresh once it catches up.
inline constexpr std::size_t kConsoleBacklogCap = 1 << 20;
// The sysop, the watchers and connections that have not greeted yet, together.
inline constexpr std::size_t kMaxConsoleTerminals = 8;

// An endpoint that is always there, whether a sysop is attached or not:
// while nobody is, output is dropped (the side keeps the screen), and a sysop
// who attaches gets the charset of that terminal and a repaint from read().
// One sysop at a time has the keyboard; watchers get the same screen and
// type nothing, each with output held for it alone, so a stalled one holds
// up nobody. All of them share one character set, the sysop's. Only the
// host's own user and root may connect. No threads: everything happens in
// read() and send(), driven by the session's poll on inputDescriptor().
class ConsoleServer final : public Endpoint {
 public:
  // Listens at path (see ConsoleSocket); throws std::runtime_error when it
  // cannot. door is what a status request is told about the caller.
  explicit ConsoleServer(std::filesystem::path path, DoorIdentity door = {});
  ~ConsoleServer() override;
  ConsoleServer(const ConsoleServer&) = delete;
  ConsoleServer& operator=(const ConsoleServer&) = delete;

  const std::filesystem::path& path() const { return socket_.path(); }
  // True while a sysop's terminal is attached (watchers do not count).
  bool attached() const;
  // How many terminals watch.
  int watchers() const;
  // The most output held for any one terminal; never above kConsoleBacklogCap.
  std::size_t pendingBytes() const;
  // What `bbshost list` is told.
  DoorStatus status() const;

  // Readable when a terminal attaches, types, detaches, or can take held output.
  int inputDescriptor() const override { return events_.get(); }
  // Serves the console: attaches and refuses, answers status requests,
  // passes on what was held. The sysop's keys come back as bytes; charset
  // and repaint when a terminal attached or a slow one caught up. Never
  // closed: a sysop who leaves can come back.
  EndpointInput read() override;
  // Sends output to every attached terminal; always true.
  bool send(std::string_view bytes) override;

 private:
  void acceptWaiting(EndpointInput& input);
  // A terminal the process has no descriptor for would wait in the
  // listener's queue and keep it readable, the wait spinning on it: the
  // spare descriptor makes room to take it and tell it why it cannot come in.
  void refuseOverTheLimit();
  void readClient(ConsoleClient& client, EndpointInput& input);
  void takeGreeting(ConsoleClient& client, std::string_view bytes, EndpointInput& input);
  // Why a terminal that greeted so may not come in; nullopt: it may.
  std::optional<std::string> refusal(const Greeting& greeting) const;
  void admit(ConsoleClient& client, const Greeting& greeting, EndpointInput& input);
  // Watchers whose terminals take another character set than the sysop's new one.
  void dropOtherCharsets(ansi::Charset charset);
  bool anyAttached() const;
  void forgetGone();

  ConsoleSocket socket_;
  FileDescriptor events_;  // epoll: the listener and every terminal as one descriptor
  FileDescriptor spare_;   // /dev/null, closed for a moment when descriptors run out
  DoorIdentity door_;
  std::time_t since_;
  std::list<ConsoleClient> clients_;  // a list: each registers its own descriptor and stays put
  ansi::Charset charset_ = ansi::Charset::utf8;  // what the side encodes for, as last told
};

}  // namespace lorvex::bbshost::console
