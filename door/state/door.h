// door/state/: the bottom of the door. It holds the Door record with the
// plain records in it (chat state, settings, chatter, windows, Eliza's and the
// abbreviations' tables), the settings files, the conversation log, file
// helpers, the colour-code printer and the sysop's notice on the status row
// (the log gives one when it cannot be written). It uses host/, ansi/,
// chatter/ and files/, and no other folder of the door: every folder above
// may use it.
//
// Door: all the state of one run of the door, created by the entry function.
#pragma once

#include "chatter/chatter_def.h"
#include "door/state/abbrev_table.h"
#include "door/state/chat_log.h"
#include "door/state/chat_state.h"
#include "door/state/door_config.h"
#include "door/state/eliza_tables.h"
#include "door/state/window_state.h"
#include "host/door_environment.h"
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
  ChatLogState chatLog;

  // LorvexPath: the directory of the door's files, ending in "/"; the home
  // directory when the setting is empty.
  std::string lorvexPath() const;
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
