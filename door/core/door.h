// Door: all the state of one run of the door, created by the entry function.
#pragma once

#include "door/abbrev/abbreviations.h"
#include "door/core/chat_state.h"
#include "door/core/door_config.h"
#include "host/door_environment.h"
#include "door/eliza/eliza.h"
#include "door/screen/chatter_def.h"
#include "door/windows/window_engine.h"
#include "host/host.h"

namespace lorvex {

struct Door {
  Door(Host& boundHost, DoorEnvironment& environment) : host(boundHost), env(environment) {}

  Host& host;
  DoorEnvironment& env;
  DoorConfig config{};
  ChatState chat;
  ChatterDef chatter;
  WindowEngine windows;
  ElizaTables eliza;
  AbbrevTable abbrevs;

  // LorvexPath: the directory of the door's files, ending in "/".
  std::string lorvexPath() const { return configText(config.LorvexPath); }
  // HostSetColor, remembered as CurrentAttribute so unchanged colours are not sent again.
  void useAttribute(std::uint8_t attribute) {
    host.HostSetColor(attribute);
    windows.CurrentAttribute = attribute;
  }
  // The chatter's LowerColor: the base colour every drawing ends in.
  void useLowerColor() { useAttribute(chatter.LowerColor); }
  // The next number of the shared pseudo-random generator.
  int random() { return env.nextRandom(); }
};

}  // namespace lorvex
