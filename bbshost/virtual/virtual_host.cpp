/*
 * Runs a door program against a simulated host whose clock and random numbers come from members
 * instead of the machine, so that runs can be repeated. The constructor ties edges_, core_ and
 * environment_ together. The typing methods queue keys for both sides in script_, run passes the
 * program to core_, and sysopText and callerText read the two screens in sides_. Files are
 * exchanged through the scratch home and log directories.
 */
#include "bbshost/virtual/virtual_host.h"

#include <fstream>
#include <iterator>

#include "bbshost/virtual/virtual_host_edges.h"

namespace lorvex {
namespace {

// 2026-12-22 14:07:00 UTC: a fixed moment, so that tests see the same clock.
constexpr std::time_t kDefaultWallClock = 1797948420;

// A file that cannot be opened reads as empty, the same as one with no bytes.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

LorvexUserRecord demoCaller() {
  LorvexUserRecord user{};
  setUserField(user.Name, sizeof user.Name, "John Caller");
  setUserField(user.Alias, sizeof user.Alias, "");
  user.SecurityLevel = 10;
  setUserField(user.Phone, sizeof user.Phone, "555-0142");
  setUserField(user.City, sizeof user.City, "Springfield");
  setUserField(user.State, sizeof user.State, "Oregon");
  setUserField(user.Country, sizeof user.Country, "USA");
  setUserField(user.DataPhone, sizeof user.DataPhone, "555-0143");
  return user;
}

}  // namespace

// The initialiser of core_ dereferences edges_ and, through hostData, reads scratch_, so both must
// be declared before core_ in the class. The functions set below capture this and are valid only
// while the object stays at its address.
VirtualHost::VirtualHost()
    : edges_(std::make_unique<Edges>(*this)),
      core_(hostData(), bbshost::HostEdges{*edges_, *edges_, *edges_, edges_.get()}),
      wallStart_(kDefaultWallClock) {
  // The door seeds its generator with the time; under test the seed is the
  // test's choice (setRandomSeed), so seedRandom is ignored.
  environment_.now = [this] { return wallClock(); };
  // Whole seconds from the same counter as wallClock, so both clocks advance together: 1999 ms
  // still reads as 1.
  environment_.steadySeconds = [this] { return static_cast<std::int64_t>(clockMs_ / 1000); };
  environment_.localTime = [](std::time_t moment) {
    std::tm broken{};
    gmtime_r(&moment, &broken);  // tests do not depend on the machine's time zone
    return broken;
  };
  environment_.seedRandom = [](unsigned) {};
  environment_.nextRandom = [this] {
    // The next number depends on randomState_ alone and lies in 0 to 32767: after setRandomSeed(1)
    // the first one is 16838.
    randomState_ = randomState_ * 1103515245u + 12345u;
    return static_cast<int>((randomState_ / 65536u) % 32768u);
  };
}

VirtualHost::~VirtualHost() = default;

bbshost::HostData VirtualHost::hostData() const {
  bbshost::HostData data;
  data.user = demoCaller();
  data.sysopName = "Hannah Sysop";
  data.homeDir = scratch_.home().string();
  data.logDir = scratch_.logs().string();
  data.items = {{11, "Lorvex Demo BBS"}, {12, "bbshost 2.1"}};
  return data;
}

int VirtualHost::run(const PexMain& main, const std::vector<std::string>& arguments) {
  const int code = core_.run(
      [&main](const LorvexHostApi* api, int argc, const char* const* argv) { return runPex(api, argc, argv, main); },
      arguments);
  // Once core_ was stopped, the program's own exit code is dropped.
  return core_.stopped() ? kStoppedExitCode : code;
}

// Columns past the screen's edge are left out, so the text can be shorter than length: from column
// kColumns - 1 with length 5 come two characters.
std::string VirtualHost::sysopText(int column, int row, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= ansi::kColumns; ++c) {
    text.push_back(static_cast<char>(sides_[0].at(c, row).glyph));
  }
  return text;
}

std::string VirtualHost::callerText(int column, int row, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= ansi::kColumns; ++c) {
    text.push_back(static_cast<char>(sides_[1].at(c, row).glyph));
  }
  return text;
}

void VirtualHost::sysopTypes(std::string_view keys) {
  // Through unsigned char a byte such as 0xE1 is queued as 225, not as a negative number where
  // char is signed.
  for (const char c : keys) script_.push_back({KeyOrigin::kSysop, static_cast<unsigned char>(c)});
}

void VirtualHost::callerTypes(std::string_view keys) {
  for (const char c : keys) script_.push_back({KeyOrigin::kCaller, static_cast<unsigned char>(c)});
}

// The mark shares the queue with the keys, so it keeps its place among them.
void VirtualHost::endOfPause() { script_.push_back({KeyOrigin::kSysop, kPauseMark}); }

// The scan code sits above the low byte, out of the range of typed characters: 72 is queued as
// 18432.
void VirtualHost::sysopExtendedKey(int scanCode) { script_.push_back({KeyOrigin::kSysop, scanCode * 256}); }

void VirtualHost::writeHomeFile(const std::string& name, std::string_view bytes) const {
  std::ofstream file(homeDir() / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string VirtualHost::readHomeFile(const std::string& name) const { return readFile(homeDir() / name); }

std::string VirtualHost::readLogFile(const std::string& name) const { return readFile(logDir() / name); }

std::time_t VirtualHost::wallClock() const { return wallStart_ + static_cast<std::time_t>(clockMs_ / 1000); }

void VirtualHost::setRandomSeed(unsigned seed) { randomState_ = seed; }

}  // namespace lorvex
