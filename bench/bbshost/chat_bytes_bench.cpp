// A scripted chat through the real session and the real door: the bytes each
// side is sent against what a simple reference encoder sends for the same
// flushes (the cells that changed, and a whole screen wherever the host was
// asked to repaint), and the writes each keystroke and each full redraw take.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bbshost/session/session.h"
#include "bench/bbshost/demo_session.h"
#include "bench/bbshost/reference_encoder.h"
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

// What one side was sent, against the reference encoder fed the same screens.
struct Tally {
  explicit Tally(ansi::Charset charset) : reference(charset) {}

  // One write of the host: the reference paints the same screen, in full
  // where the host was asked to repaint since the last write, else the cells
  // that changed.
  void sent(std::string_view written, const TerminalSide& side, std::size_t step) {
    const bool repaint = side.repaintsAsked() != repaintsSeen;
    repaintsSeen = side.repaintsAsked();
    bytes += written.size();
    referenceBytes += (repaint ? reference.repaint(side.screen()) : reference.update(side.screen())).size();
    repaints += repaint ? 1 : 0;
    ++writesPerStep[step];
  }

  ReferenceEncoder reference;
  std::uint64_t repaintsSeen = 0;
  std::size_t bytes = 0;
  std::size_t referenceBytes = 0;
  int repaints = 0;
  std::map<std::size_t, int> writesPerStep;  // script step -> writes
};

struct Writes {
  double perKeystroke = 0;
  double perRedraw = 0;
};

// Keystrokes: printable keys; their echo goes out at the next wait.
Writes writesOf(const Script& script, Tally& tally) {
  int keystrokes = 0, keystrokeWrites = 0, redraws = 0, redrawWrites = 0;
  for (std::size_t step = 1; step + 1 < script.steps().size(); ++step) {
    const ScriptStep& scripted = script.steps()[step];
    if (scripted.fullRedraw) {
      ++redraws;
      redrawWrites += tally.writesPerStep[step];
    } else if (scripted.bytes[0] >= ' ') {
      ++keystrokes;
      keystrokeWrites += tally.writesPerStep[step];
    }
  }
  return {static_cast<double>(keystrokeWrites) / keystrokes, static_cast<double>(redrawWrites) / redraws};
}

void report(const char* name, ansi::Charset callerCharset) {
  const std::filesystem::path home = demoHomeCopy("bbshost-bench");

  Script script(chatScript());
  ScriptedEndpoint sysop(script, Who::sysop);
  ScriptedEndpoint caller(script, Who::caller);
  SessionSetup setup = demoSessionSetup(home);
  setup.remoteCharset = callerCharset;
  Session session(setup, SessionPorts{sysop, &caller, nullptr, {}, {}});

  Tally callerTally(callerCharset);
  Tally sysopTally(setup.localCharset);
  caller.onSend = [&](std::string_view bytes) { callerTally.sent(bytes, *session.remote(), script.current()); };
  sysop.onSend = [&](std::string_view bytes) { sysopTally.sent(bytes, session.local(), script.current()); };

  runPex(&session.api(), 0, nullptr, [](Host& host, const std::vector<std::string>& arguments) {
    DoorEnvironment environment = DoorEnvironment::system();
    return LorvexMain(host, environment, arguments);
  });
  std::filesystem::remove_all(home);

  const Writes callerWrites = writesOf(script, callerTally);
  const Writes sysopWrites = writesOf(script, sysopTally);
  const auto ratio = [](const Tally& tally) {
    return static_cast<double>(tally.bytes) / static_cast<double>(tally.referenceBytes);
  };
  std::printf("%s\n", name);
  std::printf("  %-36s %10s %10s\n", "", "caller", "sysop");
  std::printf("  %-36s %10zu %10zu\n", "bytes sent", callerTally.bytes, sysopTally.bytes);
  std::printf("  %-36s %10zu %10zu   (each flush: its changed cells; a repaint: all)\n",
              "bytes of the reference encoder", callerTally.referenceBytes, sysopTally.referenceBytes);
  std::printf("  %-36s %9.3fx %9.3fx  (goal: at most 1.1x)\n", "ratio", ratio(callerTally), ratio(sysopTally));
  std::printf("  %-36s %10d %10d   (the door's clear, and the first screen)\n", "full repaints", callerTally.repaints,
              sysopTally.repaints);
  std::printf("  %-36s %10.3f %10.3f   (goal: 1)\n", "writes per keystroke", callerWrites.perKeystroke,
              sysopWrites.perKeystroke);
  std::printf("  %-36s %10.3f %10.3f   (goal: 1; Ctrl-R, and after the help screen)\n", "writes per full redraw",
              callerWrites.perRedraw, sysopWrites.perRedraw);
}

}  // namespace
}  // namespace lorvex::bbshost::bench

int main() {
  lorvex::bbshost::bench::report("scripted chat, caller on UTF-8", lorvex::ansi::Charset::utf8);
  lorvex::bbshost::bench::report("scripted chat, caller on code page 437", lorvex::ansi::Charset::cp437);
  return 0;
}
