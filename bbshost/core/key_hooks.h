// The sysop-key hook a PEX installs: where the sysop's extended keys go first.
#pragma once

#include "host/pex_api.h"

namespace lorvex::bbshost {

class KeyHooks {
 public:
  // Only hooks of the sysop-key kind are taken.
  void install(int kind, LorvexKeyHook hook, void* context);
  // Removes the hook if it is the one installed.
  void remove(int kind, LorvexKeyHook hook, void* context);
  // Hands the key to the hook: 1 when it handled the key (by leaving to a
  // shell), 0 when it did not or no hook is installed.
  int deliver(int key) const;
  bool installed() const { return hook_ != nullptr; }

 private:
  LorvexKeyHook hook_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace lorvex::bbshost
