#include "bbshost/core/key_hooks.h"

#include <algorithm>

namespace lorvex::bbshost {

void KeyHooks::install(int kind, LorvexKeyHook hook, void* context) {
  if (kind != LORVEX_HOOK_SYSOP_KEYS || hook == nullptr) return;
  hooks_.push_back({hook, context});
}

// The newest of equal entries goes first: a PEX that installed the same hook
// twice removes the one it installed last.
void KeyHooks::remove(int kind, LorvexKeyHook hook, void* context) {
  if (kind != LORVEX_HOOK_SYSOP_KEYS) return;
  const auto found = std::find_if(hooks_.rbegin(), hooks_.rend(), [&](const Installed& installed) {
    return installed.hook == hook && installed.context == context;
  });
  if (found != hooks_.rend()) hooks_.erase(std::next(found).base());
}

int KeyHooks::deliver(int key) const { return hooks_.empty() ? 0 : hooks_.back().hook(hooks_.back().context, key); }

}  // namespace lorvex::bbshost
