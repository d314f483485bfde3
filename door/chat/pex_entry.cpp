// lorvex.so's exported entry: the door with the real clock and rand().
#include "door/chat/door_entry.h"
#include "host/door_environment.h"
#include "host/pex_startup.h"

namespace {

int lorvexPexMain(lorvex::Host& host, const std::vector<std::string>& arguments) {
  lorvex::DoorEnvironment environment = lorvex::DoorEnvironment::system();
  return lorvex::LorvexMain(host, environment, arguments);
}

}  // namespace

LORVEX_DEFINE_PEX_ENTRY(lorvexPexMain)
