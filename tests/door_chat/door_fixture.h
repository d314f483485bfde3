// A virtual host with a small home directory that the door can start in.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bbshost/virtual/virtual_host.h"
#include "door/state/door.h"

namespace lorvex::testing {

// Scripted keys, and the keys typed at either keyboard.
using Script = std::vector<ScriptedKey>;
Script sysop(std::string_view keys);
Script caller(std::string_view keys);
Script operator+(Script first, const Script& second);

// A LORVEX.INI with the required keys and the given extra lines; fade palette
// p, step k holds (8 + p + k) mod 16.
std::string iniText(const std::vector<std::string>& extraLines = {});

// A chatter definition: sysop window (2,2)-(40,10), caller window (2,13)-(40,21),
// a clock at (70,1), names at column 45 of rows 2 and 13.
std::string chatterText(const std::string& description = "Test chatter");

// The log's lines after the chat header, without their CR LF.
std::vector<std::string> conversation(const std::string& log);

class DoorFixture : public ::testing::Test {
 protected:
  DoorFixture();

  // Writes LORVEX.INI and chatter 1 (CFG and a plain ANS) into the home.
  void writeHome(const std::vector<std::string>& extraIniLines = {});
  // Runs the whole door; returns what it returned to the host.
  int runDoor(const std::vector<std::string>& arguments = {});
  // Starts the door, runs body on it (usually RunMainLoop with scripted keys),
  // then shuts it down. body is skipped when start-up fails.
  void withDoor(const std::vector<std::string>& arguments, const std::function<void(Door&)>& body);

  std::string logText() const { return host_.readLogFile(); }

  VirtualHost host_;
};

}  // namespace lorvex::testing
