// A scripted chat through the real session and the real door: the bytes the
// caller is sent against the least bytes that paint the same cells, and the
// writes each keystroke and each full redraw take. Printed as ratios.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bbshost/session/session.h"
#include "bench/bbshost/least_bytes.h"
#include "bench/bbshost/scripted_endpoint.h"
#include "door/chat/door_entry.h"
#include "host/door_environment.h"
#include "host/pex_startup.h"

namespace lorvex::bbshost::bench {
namespace {

constexpr char kRedraw = 0x12;  // Ctrl-R
constexpr char kHelp = 0x0F;    // Ctrl-O

std::vector<ScriptStep> chatScript() {
  std::vector<ScriptStep> steps;
  const auto types = [&](Who who, const std::string& text) {
    for (const char c : text) steps.push_back({who, std::string(1, c)});
  };
  types(Who::caller, "Hello there! Is anybody at the keyboard tonight?\r");
  types(Who::sysop, "Hi, yes, I'm here. What can I do for you?\r");
  types(Who::caller, "I can't find the file area with the 1993 demos, and the upload ratio seems off.\r");
  types(Who::sysop, "Ah, that area moved. Try the second file base, number 12. Ratio is 1:4 now.\r");
  types(Who::caller, "Thanks!! Typo herre");
  types(Who::caller, "\b\b\b\b\bhere :-)\r");
  steps.push_back({Who::sysop, std::string(1, kRedraw), true});
  types(Who::sysop, "No problem. Anything else?\r");
  steps.push_back({Who::caller, std::string(1, kRedraw), true});
  // The help screen, its pause (enterpex) and the chat screen painted again.
  steps.push_back({Who::caller, std::string(1, kHelp)});
  steps.push_back({Who::caller, "\r", true});
  // The door drops keys typed ahead of the pause's end: the next one waits.
  steps.push_back({Who::caller, "N", false, true});
  types(Who::caller, "ope, that's all. Bye!\r");
  steps.push_back({Who::sysop, "\x1b"});
  return steps;
}

struct Tally {
  std::size_t bytes = 0;
  std::size_t least = 0;
  std::map<std::size_t, int> writesPerStep;  // script step -> writes
};

void copyDemoHome(const std::filesystem::path& home) {
  for (const auto& entry : std::filesystem::directory_iterator(LORVEX_SOURCE_DIR "/demo")) {
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), home / entry.path().filename());
  }
}

void report(const char* name, ansi::Charset callerCharset) {
  std::string pattern = (std::filesystem::temp_directory_path() / "bbshost-bench-XXXXXX").string();
  const std::filesystem::path home = ::mkdtemp(pattern.data());
  copyDemoHome(home);

  Script script(chatScript());
  ScriptedEndpoint sysop(script, Who::sysop);
  ScriptedEndpoint caller(script, Who::caller);
  SessionSetup setup;
  setup.homeDir = home.string() + "/";
  setup.logDir = setup.homeDir;
  setup.pexDir = LORVEX_BINARY_DIR "/pex";
  setup.sysopName = "Hannah Sysop";
  setUserField(setup.user.Name, sizeof setup.user.Name, "John Caller");
  setup.remoteCharset = callerCharset;
  Session session(setup, SessionPorts{sysop, &caller, nullptr, {}, {}});

  Tally callerTally;
  Tally sysopTally;
  ansi::CellGrid shown;
  std::optional<std::uint8_t> pen;
  caller.onSend = [&](std::string_view bytes) {
    const ansi::CellGrid& now = session.remote()->screen();
    callerTally.bytes += bytes.size();
    callerTally.least += leastBytes(shown, now, callerCharset, pen);
    shown = now;
    ++callerTally.writesPerStep[script.current()];
  };
  sysop.onSend = [&](std::string_view) { ++sysopTally.writesPerStep[script.current()]; };

  runPex(&session.api(), 0, nullptr, [](Host& host, const std::vector<std::string>& arguments) {
    DoorEnvironment environment = DoorEnvironment::system();
    return LorvexMain(host, environment, arguments);
  });
  std::filesystem::remove_all(home);

  // Keystrokes: printable keys; their echo goes out at the next wait.
  int keystrokes = 0, callerWrites = 0, sysopWrites = 0, redraws = 0, redrawWrites = 0;
  for (std::size_t step = 1; step + 1 < script.steps().size(); ++step) {
    const std::string& bytes = script.steps()[step].bytes;
    if (script.steps()[step].fullRedraw) {
      ++redraws;
      redrawWrites += callerTally.writesPerStep[step];
    } else if (bytes[0] >= ' ') {
      ++keystrokes;
      callerWrites += callerTally.writesPerStep[step];
      sysopWrites += sysopTally.writesPerStep[step];
    }
  }
  std::printf("%s\n", name);
  std::printf("  bytes sent to the caller          %8zu\n", callerTally.bytes);
  std::printf("  least bytes for the same cells    %8zu   (a floor: 1 byte a cursor jump, 4 an SGR)\n",
              callerTally.least);
  std::printf("  ratio                             %8.3fx  (goal: at most 1.1x)\n",
              static_cast<double>(callerTally.bytes) / static_cast<double>(callerTally.least));
  std::printf("  writes per keystroke, caller      %8.3f   (goal: 1)\n",
              static_cast<double>(callerWrites) / keystrokes);
  std::printf("  writes per keystroke, sysop       %8.3f   (goal: 1)\n",
              static_cast<double>(sysopWrites) / keystrokes);
  std::printf("  writes per full redraw, caller    %8.3f   (goal: 1; Ctrl-R, and after the help screen)\n",
              static_cast<double>(redrawWrites) / redraws);
}

}  // namespace
}  // namespace lorvex::bbshost::bench

int main() {
  lorvex::bbshost::bench::report("scripted chat, caller on UTF-8", lorvex::ansi::Charset::utf8);
  lorvex::bbshost::bench::report("scripted chat, caller on code page 437", lorvex::ansi::Charset::cp437);
  return 0;
}
