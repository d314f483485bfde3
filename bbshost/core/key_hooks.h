// The sysop-key hooks PEX programs install: where the sysop's extended keys go first.
#pragma once

#include <vector>

#include "host/pex_api.h"

namespace lorvex::bbshost {

// A stack: a PEX run from another PEX installs its own hook on top, and when
// it removes it the hook below is the one that gets the keys again.
class KeyHooks {
 public:
  // Only hooks of the sysop-key kind are taken.
  void install(int kind, LorvexKeyHook hook, void* context);
  // Removes that hook wherever it is in the stack; the others stay in order.
  void remove(int kind, LorvexKeyHook hook, void* context);
  // Hands the key to the hook on top: 1 when it handled the key (by leaving
  // to a shell), 0 when it did not or no hook is installed.
  int deliver(int key) const;
  bool installed() const { return !hooks_.empty(); }

 private:
  struct Installed {
    LorvexKeyHook hook;
    void* context;
  };

  std::vector<Installed> hooks_;
};

}  // namespace lorvex::bbshost
