// bbshost/caller/: the caller's routes in: telnet (the host's own listener or
// a BBS's socket), standard input and output, and the BBS's drop file. Uses
// bbshost/terminal/, bbshost/local/ and the caller link of bbshost/transfer/.
//
// The caller's connection: telnet over TCP, through libtelnet.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/charset.h"
#include "bbshost/terminal/endpoint.h"
#include "bbshost/local/file_descriptor.h"
#include "bbshost/local/local_terminal.h"
#include "bbshost/terminal/output_queue.h"
#include "bbshost/caller/socket_settings.h"
#include "bbshost/caller/telnet_option_scan.h"
#include "bbshost/transfer/caller_link.h"

struct telnet_t;
union telnet_event_t;

namespace lorvex::bbshost {

enum class CharsetChoice { automatic, cp437, utf8 };

// Who set the connection up.
enum class TelnetOrigin {
  accepted,   // the host's own listener: the host negotiates
  inherited,  // a BBS that negotiated already and handed the socket over
};

// negotiate() asks for character mode: the host echoes (WILL ECHO), no
// go-aheads both ways (WILL SGA, DO SGA), eight-bit data both ways (BINARY),
// the terminal type (TTYPE) and window size (NAWS). An inherited connection
// is not asked for anything: its options are the BBS's. IAC is doubled going
// out and undone coming in; CR NUL and CR LF arrive as one Enter, also when a
// read splits the pair. A transfer gets the bytes as they came, except that
// where the caller refused BINARY it keeps to telnet's NVT: its CR NUL comes
// in as CR, and a bare CR goes out to it as CR NUL. The editing functions a
// client may send for keys (EC, IP, SUSP) arrive as those keys; an AYT is
// answered with a bell and a repaint of the caller's screen. A caller whose
// window (NAWS) is smaller than the door's 80x25 is asked once to make it so,
// with xterm's window-size request, when its terminal type is a VT-class
// emulator's (see askForDoorWindow). Output goes out
// without blocking: what the caller does not take at once is held, up to
// kHeldOutputCap (see OutputQueue).
class TelnetLink : public Endpoint {
 public:
  TelnetLink(FileDescriptor socket, CharsetChoice choice, TelnetOrigin origin = TelnetOrigin::accepted);
  ~TelnetLink() override;
  TelnetLink(const TelnetLink&) = delete;
  TelnetLink& operator=(const TelnetLink&) = delete;

  // Sends the host's options and reads the answers until the terminal type
  // is known, the caller is gone, the wait is over, or the caller has typed
  // kEarlyInputHeld bytes meanwhile (the rest, answers and all, is read
  // later with the caller's keys).
  void negotiate(std::chrono::milliseconds wait);
  static constexpr std::size_t kEarlyInputHeld = 4096;
  // The caller has gone (the connection ended or failed).
  bool hungUp() const { return closed_; }
  ansi::Charset charset() const { return charset_; }
  const std::string& terminalType() const { return terminalType_; }
  std::optional<TerminalSize> windowSize() const { return windowSize_; }
  // Where what happens on the link that the host log should keep goes, as
  // it happens: a topic (one of a few fixed names, see HostLog::note) and
  // the text. Without a sink the notes are dropped.
  using NoteSink = std::function<void(std::string_view topic, std::string_view text)>;
  void setNoteSink(NoteSink sink) { noteSink_ = std::move(sink); }
  std::size_t heldBytes() const { return queue_.heldBytes(); }
  std::size_t droppedBytes() const { return queue_.droppedBytes(); }
  // The connection as a file transfer uses it, while no output is held.
  transfer::CallerLink& transferLink();

  int inputDescriptor() const override { return socket_.get(); }
  EndpointInput read() override;
  bool send(std::string_view bytes) override;
  int heldOutputDescriptor() const override;
  bool sendHeld() override;
  // From the caller's window size (NAWS), when it gave one.
  std::optional<int> terminalColumns() const override;

 private:
  class Transfer;
  // Where the caller stands on BINARY in one direction.
  enum class Binary { unknown, on, off };

  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void handle(const telnet_event_t& event);
  void negotiated(const telnet_event_t& event);
  void callerCommand(unsigned char command, unsigned char option);
  void callerFunction(unsigned char function);
  void binaryCommand(unsigned char command);
  void echoCommand(unsigned char command);
  // Takes in what came off the wire.
  void receiveWaiting();
  void receive(std::string_view wire);
  void receiveData(const char* data, std::size_t size);
  void receiveTransferData(const char* data, std::size_t size);
  void receiveTerminalType(const char* name);
  void receiveWindowSize(const char* data, std::size_t size);
  void askForDoorWindow();
  void note(std::string text);
  bool writeOut();
  void note(std::string_view topic, std::string_view text) const;
  void noteCharset() const;
  // Reads once, waiting at most until deadline; false when the caller is gone or time is up.
  bool readUntil(std::chrono::steady_clock::time_point deadline);

  // The transfer's side of the link.
  transfer::LinkInput transferDecode(std::string_view wire);
  std::string transferEncode(std::string_view data);
  bool beginBinary();
  void endBinary();

  FileDescriptor socket_;
  SocketSettings settings_;
  CharsetChoice choice_;
  ansi::Charset charset_;
  std::unique_ptr<telnet_t, void (*)(telnet_t*)> telnet_;
  std::unique_ptr<Transfer> transfer_;
  TelnetOptionScan scan_;
  // The option commands of the read under way, where each ends in the stream.
  struct ScannedCommand {
    std::uint64_t end;
    unsigned char command;
    unsigned char option;
  };
  std::vector<ScannedCommand> scannedCommands_;
  OutputQueue queue_{WriteKind::socket};
  std::string out_;       // bytes libtelnet handed over, sent as one write
  std::string in_;        // data that arrived, for the next read
  std::string transferIn_;  // data that arrived during a transfer, for the next decode
  bool transferring_ = false;
  Binary binaryIn_ = Binary::unknown;   // the caller sends eight-bit (its WILL)
  Binary binaryOut_ = Binary::unknown;  // the host sends eight-bit (the caller's DO)
  bool afterCarriageReturn_ = false;
  bool closed_ = false;
  bool typeAnswered_ = false;
  bool negotiated_ = false;  // negotiate() is over: the first screen has its charset
  std::optional<ansi::Charset> charsetChanged_;
  bool resized_ = false;
  bool areYouThere_ = false;  // the caller asked (AYT): its screen is painted afresh
  // The caller refused the host's echo (line mode): what it types, it shows
  // itself, over the screen the host painted.
  bool callerEchoes_ = false;
  std::string terminalType_;
  std::optional<TerminalSize> windowSize_;
  bool windowAsked_ = false;  // the caller's terminal was asked for the door's size
  NoteSink noteSink_;
};

}  // namespace lorvex::bbshost
