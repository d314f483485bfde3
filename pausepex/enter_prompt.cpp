/*
 * Prints a line feed, the colour-coded prompt and a tab; the host does the waiting on that tab, so
 * no key is read here.
 */
#include "pausepex/enter_prompt.h"

#include "ansi/cp437.h"
#include "door/state/color_code_printer.h"
#include "host/host.h"

namespace lorvex {

using namespace ansi::literals;

int EnterPexMain(Host& host, const std::vector<std::string>& /*arguments*/) {
  host.HostPrint("\n");
  PrintColorCoded(host,
                  "@X05                    ·─-@X0D── @X8C∙ @X0FH@X07it @X03[@X0BENTER@X03] @X0Ft@X07o "
                  "@X0Fc@X07ontinue @X8C∙ @X0D─-@X05──·"_cp437);
  host.HostPrint("\t");  // the host's wait for Enter
  return 0;
}

}  // namespace lorvex
