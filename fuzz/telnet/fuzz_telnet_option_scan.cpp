// The option scan against libtelnet itself, on any bytes a caller may send,
// read in pieces of any size: the scan must report exactly the WILL, WONT,
// DO and DONT commands, in order, that libtelnet (as a proxy, which reports
// every one) reads from the bytes the scan hands it, for the link acts on
// both; and those bytes are the caller's, one for one.
// libtelnet.h needs size_t declared before it.
#include <cstddef>

#include <libtelnet.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbshost/caller/telnet_option_scan.h"

namespace {

using Command = std::pair<unsigned char, unsigned char>;  // the command byte and the option

constexpr std::array<std::size_t, 8> kReadSizes = {1, 2, 3, 5, 9, 64, 512, 4096};

unsigned char commandByte(telnet_event_type_t type) {
  switch (type) {
    case TELNET_EV_WILL: return TELNET_WILL;
    case TELNET_EV_WONT: return TELNET_WONT;
    case TELNET_EV_DO: return TELNET_DO;
    case TELNET_EV_DONT: return TELNET_DONT;
    default: return 0;
  }
}

void onEvent(telnet_t* /*telnet*/, telnet_event_t* event, void* commands) {
  if (const unsigned char command = commandByte(event->type); command != 0) {
    static_cast<std::vector<Command>*>(commands)->emplace_back(command, event->neg.telopt);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t readSize = kReadSizes[data[0] % kReadSizes.size()];
  std::string_view wire(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::vector<Command> libtelnetRead;
  const std::unique_ptr<telnet_t, void (*)(telnet_t*)> libtelnet(
      telnet_init(nullptr, &onEvent, TELNET_FLAG_PROXY, &libtelnetRead), &telnet_free);
  std::vector<Command> scanned;
  lorvex::bbshost::TelnetOptionScan scan(
      [&scanned](unsigned char command, unsigned char option) { scanned.emplace_back(command, option); });

  while (!wire.empty()) {
    const std::string_view piece = wire.substr(0, readSize);
    wire.remove_prefix(piece.size());
    const std::string forLibtelnet = scan.feed(piece);
    if (forLibtelnet.size() != piece.size()) std::abort();
    telnet_recv(libtelnet.get(), forLibtelnet.data(), forLibtelnet.size());
  }
  if (scanned != libtelnetRead) std::abort();
  return 0;
}
