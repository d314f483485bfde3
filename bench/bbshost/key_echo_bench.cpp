// Keystroke to echo with the real door: callers type over telnet to lorvex
// in bbshost processes, the sysop's screen on a pseudo-terminal read as a
// terminal window reads it, and the same callers type to a minimal telnet
// echo server (bbshost_minimal_echo) that does the least the job needs. The
// two take turns within one run, round after round, so that whatever the
// machine does meanwhile falls on both alike. With 1 session and with 50
// typing at once: the echo's p50 and p99 on the caller's and on the sysop's
// screen, and the CPU time the server processes spent per key typed. Given
// two builds, it runs them head to head instead, the second in the minimal's
// place: how a change moves the figures, out of the machine's noise.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/bbshost/echo_session.h"
#include "bench/bbshost/process_cpu.h"
#include "bench/bbshost/scratch_homes.h"

namespace lorvex::bbshost::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kGoal = 1.2;

// What callers type: words, spaces and Enter, as in a chat; the letters are
// timed, the rest typed between them.
constexpr std::string_view kChat =
    "hello there sysop are you around tonight\r"
    "i was looking for the new demos in the file area but could not find them\r"
    "the upload ratio also seems different from what the bulletin says\r"
    "thanks for the help with the modem settings yesterday\r";

struct Load {
  int sessions;
  int rounds;
  int keysPerTurn;                 // each session's keys in one turn
  std::chrono::microseconds gap;   // between one session's keys
};

struct Tally {
  std::vector<double> caller;  // microseconds, letters only
  std::vector<double> sysop;
  int missed = 0;
  long keys = 0;
  std::chrono::nanoseconds cpu{};
  std::vector<double> cpuPerKeyByRound;  // microseconds
};

// "1 session", "50 sessions".
std::string sessionsText(const Load& load) {
  return std::to_string(load.sessions) + (load.sessions == 1 ? " session" : " sessions");
}

bool isLetter(char key) { return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'); }

// One server kind's sessions and where each is in its text.
struct Fleet {
  std::vector<std::unique_ptr<EchoSession>> sessions;
  std::vector<std::size_t> typed;
  Tally tally;
};

// The bbshost and the PEX directory to run: this build's, or another's given
// on the command line to compare two builds.
struct HostBuild {
  std::string bbshost = BBSHOST_BINARY;
  std::string pexDir = LORVEX_PEX_DIR;
};

std::unique_ptr<EchoSession> startBbshost(const HostBuild& build, const ScratchHomes& homes, int number) {
  const std::string home = homes.make(number).string();
  return std::make_unique<EchoSession>(build.bbshost,
                                       std::vector<std::string>{"--home", home, "--logs", home, "--pex-dir",
                                                                build.pexDir, "--listen", "127.0.0.1:0",
                                                                "--caller-charset", "utf8", "lorvex"},
                                       "Guest Caller");
}

std::unique_ptr<EchoSession> startMinimal() {
  return std::make_unique<EchoSession>(MINIMAL_ECHO_BINARY, std::vector<std::string>{}, "");
}

template <typename Start>
bool startFleet(Fleet& fleet, int sessions, Start start) {
  for (int i = 0; i < sessions; ++i) {
    fleet.sessions.push_back(start(i));
    if (!fleet.sessions.back()->ready()) return false;
  }
  fleet.typed.assign(fleet.sessions.size(), 0);
  return true;
}

// One session's keys of a turn, at its pace, started a fraction of the gap
// after the others so that the sessions do not type in lockstep.
void typeKeys(EchoSession& session, std::size_t& typed, const Load& load, int index, Tally& tally) {
  auto next = Clock::now() + load.gap * index / load.sessions;
  for (int i = 0; i < load.keysPerTurn && !session.ended(); ++i) {
    std::this_thread::sleep_until(next);
    next = std::max(next + load.gap, Clock::now());
    const char key = kChat[typed++ % kChat.size()];
    const Echo echo = session.type(key);
    if (!echo.caller || !echo.sysop) ++tally.missed;
    if (!isLetter(key)) continue;
    if (echo.caller) tally.caller.push_back(echo.caller->count());
    if (echo.sysop) tally.sysop.push_back(echo.sysop->count());
  }
}

bool anyEnded(const Fleet& fleet) {
  return std::any_of(fleet.sessions.begin(), fleet.sessions.end(),
                     [](const auto& session) { return session->ended(); });
}

std::chrono::nanoseconds fleetCpu(const Fleet& fleet) {
  std::chrono::nanoseconds sum{};
  for (const auto& session : fleet.sessions) sum += processCpu(session->pid());
  return sum;
}

// Every session of the fleet types its keys of one turn at once.
void turn(Fleet& fleet, const Load& load, bool counted) {
  std::vector<Tally> tallies(fleet.sessions.size());
  const auto cpuBefore = fleetCpu(fleet);
  std::vector<std::thread> typists;
  for (std::size_t i = 0; i < fleet.sessions.size(); ++i) {
    typists.emplace_back([&, i] {
      typeKeys(*fleet.sessions[i], fleet.typed[i], load, static_cast<int>(i), tallies[i]);
    });
  }
  for (auto& typist : typists) typist.join();
  if (!counted) return;
  const auto cpu = fleetCpu(fleet) - cpuBefore;
  const long keys = static_cast<long>(fleet.sessions.size()) * load.keysPerTurn;
  fleet.tally.cpu += cpu;
  fleet.tally.keys += keys;
  fleet.tally.cpuPerKeyByRound.push_back(std::chrono::duration<double, std::micro>(cpu).count() /
                                         static_cast<double>(keys));
  for (const Tally& one : tallies) {
    fleet.tally.caller.insert(fleet.tally.caller.end(), one.caller.begin(), one.caller.end());
    fleet.tally.sysop.insert(fleet.tally.sysop.end(), one.sysop.begin(), one.sysop.end());
    fleet.tally.missed += one.missed;
  }
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// What bbshost is measured against: the minimal server, or another build.
struct Reference {
  std::optional<HostBuild> build;
  const char* name() const { return build ? "reference" : "minimal"; }
};

// The goal is set against the minimal server; two builds are only compared.
void row(const Reference& reference, const char* what, double minimal, double host) {
  const double ratio = host / minimal;
  const char* verdict = reference.build ? "" : ratio <= kGoal ? "goal met" : "goal missed";
  std::printf("  %-24s %10.1f %10.1f %8.2fx   %s\n", what, minimal, host, ratio, verdict);
}

// A round's two turns run one right after the other, so their ratio is
// little touched by what the machine does over the run; the spread of those
// ratios tells whether the verdict above stands out of the noise.
void reportRoundRatios(const Tally& minimal, const Tally& host) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(minimal.cpuPerKeyByRound.size(), host.cpuPerKeyByRound.size()); ++i) {
    if (minimal.cpuPerKeyByRound[i] > 0) ratios.push_back(host.cpuPerKeyByRound[i] / minimal.cpuPerKeyByRound[i]);
  }
  if (ratios.empty()) return;
  std::printf("  %-24s %21s %8.2fx   (middle half of the rounds: %.2fx to %.2fx)\n", "CPU per key, by round", "",
              percentile(ratios, 0.5), percentile(ratios, 0.25), percentile(ratios, 0.75));
}

void report(const Load& load, const Reference& reference, const Tally& minimal, const Tally& host) {
  std::printf("%s typing at once: %d rounds of %d keys a session each, a key every %lld ms\n",
              sessionsText(load).c_str(), load.rounds, load.keysPerTurn,
              static_cast<long long>(load.gap.count() / 1000));
  std::printf("  %-24s %10s %10s %9s   (goal: within %.1fx of the minimal)\n", "", reference.name(), "bbshost",
              "ratio", kGoal);
  row(reference, "caller's echo p50 (us)", percentile(minimal.caller, 0.5), percentile(host.caller, 0.5));
  row(reference, "caller's echo p99 (us)", percentile(minimal.caller, 0.99), percentile(host.caller, 0.99));
  row(reference, "sysop's echo p50 (us)", percentile(minimal.sysop, 0.5), percentile(host.sysop, 0.5));
  row(reference, "sysop's echo p99 (us)", percentile(minimal.sysop, 0.99), percentile(host.sysop, 0.99));
  const auto perKey = [](const Tally& tally) {
    return tally.keys == 0 ? 0.0 : std::chrono::duration<double, std::micro>(tally.cpu).count() / static_cast<double>(tally.keys);
  };
  row(reference, "CPU per key (us)", perKey(minimal), perKey(host));
  reportRoundRatios(minimal, host);
  std::printf("  %-24s %10zu %10zu\n", "letters timed", minimal.caller.size(), host.caller.size());
  std::printf("  %-24s %10d %10d   (a side that showed nothing within 1 s)\n", "keys missed", minimal.missed,
              host.missed);
}

void run(const Load& load, const HostBuild& build, const Reference& reference, const ScratchHomes& homes,
         int& homeNumber) {
  Fleet minimal;
  Fleet host;
  const auto startReference = [&](int) {
    return reference.build ? startBbshost(*reference.build, homes, homeNumber++) : startMinimal();
  };
  const bool started = startFleet(minimal, load.sessions, startReference) &&
                       startFleet(host, load.sessions, [&](int) { return startBbshost(build, homes, homeNumber++); });
  if (!started) {
    std::printf("%s: a server did not start or never showed the chat\n", sessionsText(load).c_str());
    return;
  }
  const Load warmUp{load.sessions, 1, 20, load.gap};
  turn(minimal, warmUp, false);
  turn(host, warmUp, false);
  // ABBA: neither kind always goes first.
  for (int round = 0; round < load.rounds; ++round) {
    Fleet& first = round % 2 == 0 ? minimal : host;
    Fleet& second = round % 2 == 0 ? host : minimal;
    turn(first, load, true);
    turn(second, load, true);
    if (anyEnded(minimal) || anyEnded(host)) {
      std::printf("%s: a server ended during the run (%s): no figures\n", sessionsText(load).c_str(),
                  anyEnded(host) ? "bbshost" : reference.name());
      return;
    }
  }
  report(load, reference, minimal.tally, host.tally);
}

}  // namespace
}  // namespace lorvex::bbshost::bench

// bbshost_latency_bench [BBSHOST PEXDIR [REFERENCE_BBSHOST REFERENCE_PEXDIR]]: another build's bbshost and PEX
// directory instead of this one's; with a second build, that one in the minimal server's place.
int main(int argc, char** argv) {
  using namespace lorvex::bbshost::bench;
  ::signal(SIGPIPE, SIG_IGN);
  HostBuild build;
  Reference reference;
  if (argc == 3 || argc == 5) build = HostBuild{argv[1], argv[2]};
  if (argc == 5) reference.build = HostBuild{argv[3], argv[4]};
  std::printf("keystroke to echo: the caller types to lorvex in bbshost and %s,\n"
              "in turns; both screens read (the caller's socket, the sysop's pseudo-terminal)\n\n",
              reference.build ? "in a reference build of it" : "to a minimal telnet echo server");
  const ScratchHomes homes;
  int homeNumber = 0;
  run(Load{1, 20, 100, 5ms}, build, reference, homes, homeNumber);
  std::printf("\n");
  run(Load{50, 10, 30, 10ms}, build, reference, homes, homeNumber);
  return 0;
}
