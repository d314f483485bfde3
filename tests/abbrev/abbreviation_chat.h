// A chat in the virtual host with a small abbreviation file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ansi/cp437.h"
#include "door/chat/main_loop.h"
#include "tests/door_chat/door_fixture.h"

namespace lorvex::testing {

using Lines = std::vector<std::string>;

inline Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// brb, lol, an expansion as long as the fixture's 38-column rows, one a
// character shorter, and an abbreviation longer than a row.
inline Lines testAbbreviations() {
  return {"brb", "be right back", "lol", "laughing out loud", "long", std::string(38, 'y'),
          "fits", std::string(37, 'z'), std::string(39, 'q'), "short"};
}

inline std::string abbreviationFileBytes(const Lines& lines) {
  using namespace ansi::literals;
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text + "≡LAST LINE≡"_cp437 + "\r\n";
}

class AbbreviationChat : public DoorFixture {
 protected:
  // Runs the chat over the scripted keys, then check(door) before shut-down.
  void chat(const Lines& arguments, const std::function<void(Door&)>& check, const Lines& ini = {"Logging"}) {
    writeHome(ini);
    withDoor(arguments, [&](Door& door) {
      RunMainLoop(door);
      check(door);
    });
  }

  // A row of the chat screen from column 2, as both sides see it, without
  // trailing blanks.
  std::string screenRow(int row) const {
    std::string text = host_.sysopText(2, row, 38);
    EXPECT_EQ(host_.callerText(2, row, 38), text) << "row " << row;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

}  // namespace lorvex::testing
