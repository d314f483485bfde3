#include "bbshost/core/key_hooks.h"

namespace lorvex::bbshost {

void KeyHooks::install(int kind, LorvexKeyHook hook, void* context) {
  if (kind != LORVEX_HOOK_SYSOP_KEYS) return;
  hook_ = hook;
  context_ = context;
}

void KeyHooks::remove(int kind, LorvexKeyHook hook, void* context) {
  if (kind != LORVEX_HOOK_SYSOP_KEYS || hook_ != hook || context_ != context) return;
  hook_ = nullptr;
  context_ = nullptr;
}

int KeyHooks::deliver(int key) const { return hook_ != nullptr ? hook_(context_, key) : 0; }

}  // namespace lorvex::bbshost
