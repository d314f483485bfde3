// The caller's connection: telnet over TCP, through libtelnet.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bbshost/charset.h"
#include "bbshost/endpoint.h"
#include "bbshost/file_descriptor.h"
#include "bbshost/local_terminal.h"

struct telnet_t;
union telnet_event_t;

namespace lorvex::bbshost {

enum class CharsetChoice { automatic, cp437, utf8 };

// Negotiates character mode: the host echoes (WILL ECHO), no go-aheads both
// ways (WILL SGA, DO SGA), eight-bit data both ways (BINARY), and asks for
// the terminal type (TTYPE) and window size (NAWS). IAC is doubled going out
// and undone coming in; CR NUL and CR LF arrive as one Enter, also when a
// read splits the pair. TCP_NODELAY: every keystroke goes out at once.
class TelnetLink : public Endpoint {
 public:
  TelnetLink(FileDescriptor socket, CharsetChoice choice);
  ~TelnetLink() override;
  TelnetLink(const TelnetLink&) = delete;
  TelnetLink& operator=(const TelnetLink&) = delete;

  // Sends the host's options and reads the answers until the terminal type
  // is known, the caller is gone, or the wait is over.
  void negotiate(std::chrono::milliseconds wait);
  Charset charset() const { return charset_; }
  const std::string& terminalType() const { return terminalType_; }
  std::optional<TerminalSize> windowSize() const { return windowSize_; }
  // What happened on the link that the host log should keep.
  std::vector<std::string> takeNotes() { return std::exchange(notes_, {}); }

  int inputDescriptor() const override { return socket_.get(); }
  EndpointInput read() override;
  bool send(std::string_view bytes) override;

 private:
  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void handle(const telnet_event_t& event);
  void receiveData(const char* data, std::size_t size);
  void receiveTerminalType(const char* name);
  void receiveWindowSize(const char* data, std::size_t size);
  bool writeOut();

  FileDescriptor socket_;
  CharsetChoice choice_;
  Charset charset_;
  std::unique_ptr<telnet_t, void (*)(telnet_t*)> telnet_;
  std::string out_;       // bytes libtelnet handed over, sent as one write
  std::string in_;        // data that arrived, for the next read
  bool afterCarriageReturn_ = false;
  bool closed_ = false;
  bool typeAnswered_ = false;
  std::optional<Charset> charsetChanged_;
  bool resized_ = false;
  std::string terminalType_;
  std::optional<TerminalSize> windowSize_;
  std::vector<std::string> notes_;
};

}  // namespace lorvex::bbshost
