// A chat of hours through the real session and the real door, on a virtual
// clock: the heap in use and the resident size after 10,000 keys and after
// 200,000, and what LORVEX.LOG and BBSHOST.LOG grew to. A long chat should
// hold what a short one holds; only the logs grow.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bbshost/session/session.h"
#include "bench/bbshost/demo_session.h"
#include "door/chat/door_entry.h"
#include "host/door_environment.h"
#include "host/pex_startup.h"
#include "tests/bbshost/virtual_clock.h"

namespace lorvex::bbshost::bench {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kKeys = 200'000;
constexpr std::size_t kSamples[] = {10'000, 50'000, 100'000, 200'000};
constexpr std::string_view kText =
    "well I was thinking about the file areas and the new door games, what do you make of them? ";

// Each key typed moves the virtual clock a fifth of a second, so 200,000
// keys take 11 hours; with nothing ready a wait jumps to its deadline.
constexpr std::chrono::milliseconds kKeyInterval{200};

struct Sample {
  std::size_t keys;
  std::size_t heap;
  long rssKiB;
};

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// Both people type in turn, a line of about 60 characters each, or (Eliza)
// the caller types and Eliza answers; the caller leaves after kKeys keys.
class Typist {
 public:
  Typist(testing::VirtualClock& clock, bool callerOnly) : clock_(clock), callerOnly_(callerOnly) {}

  std::string next(bool sysop) {
    const bool sysopsLine = !callerOnly_ && (line_ % 2 == 0);
    if (sysop != sysopsLine || typed_ >= kKeys) return {};
    clock_.advance(kKeyInterval);
    ++typed_;
    if (++column_ >= 60 && kText[at_ % kText.size()] == ' ') {
      column_ = 0;
      ++line_;
      ++at_;
      sample();
      return "\r";
    }
    sample();
    return std::string(1, kText[at_++ % kText.size()]);
  }
  bool done() const { return typed_ >= kKeys; }
  const std::vector<Sample>& samples() const { return samples_; }

 private:
  void sample() {
    for (const std::size_t at : kSamples) {
      if (typed_ == at) samples_.push_back({typed_, mallinfo2().uordblks, residentKiB()});
    }
  }

  testing::VirtualClock& clock_;
  bool callerOnly_;
  std::size_t typed_ = 0;
  std::size_t at_ = 0;
  std::size_t line_ = 0;
  int column_ = 0;
  std::vector<Sample> samples_;
};

class TypistEndpoint : public Endpoint {
 public:
  TypistEndpoint(Typist& typist, bool sysop)
      : typist_(typist), sysop_(sysop), alwaysReadable_(::open("/dev/null", O_RDONLY)) {}
  ~TypistEndpoint() override { ::close(alwaysReadable_); }
  TypistEndpoint(const TypistEndpoint&) = delete;
  TypistEndpoint& operator=(const TypistEndpoint&) = delete;

  int inputDescriptor() const override { return alwaysReadable_; }
  EndpointInput read() override {
    EndpointInput input;
    input.bytes = typist_.next(sysop_);
    input.closed = !sysop_ && typist_.done();
    return input;
  }
  std::optional<int> terminalColumns() const override { return 80; }
  bool send(std::string_view bytes) override {
    sent_ += bytes.size();
    return true;
  }
  std::size_t sent() const { return sent_; }

 private:
  Typist& typist_;
  bool sysop_;
  int alwaysReadable_;
  std::size_t sent_ = 0;
};

std::uintmax_t sizeOf(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return error ? 0 : size;
}

// Lines of LORVEX.LOG that begin with the speaker's name.
std::size_t linesOf(const std::filesystem::path& log, std::string_view speaker) {
  std::ifstream file(log, std::ios::binary);
  std::size_t count = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with(speaker)) ++count;
  }
  return count;
}

void report(const char* name, bool eliza) {
  const std::filesystem::path home = demoHomeCopy("bbshost-long-chat");

  testing::VirtualClock clock;
  Typist typist(clock, eliza);
  TypistEndpoint sysop(typist, true);
  TypistEndpoint caller(typist, false);
  SessionSetup setup = demoSessionSetup(home);
  setup.idleLimit = 10min;
  SessionPorts ports{sysop, &caller, nullptr, {}, {}};
  ports.clock = &clock;
  Session session(setup, ports);

  const std::time_t wallStart = std::time(nullptr);
  DoorEnvironment environment = DoorEnvironment::system();
  environment.steadySeconds = [&] { return clock.elapsed().count(); };
  environment.now = [&] { return wallStart + static_cast<std::time_t>(clock.elapsed().count()); };
  const std::vector<std::string> arguments =
      eliza ? std::vector<std::string>{"ELIZA", "1"} : std::vector<std::string>{};
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  runPex(&session.api(), static_cast<int>(argv.size()), argv.data(),
         [&](Host& host, const std::vector<std::string>& given) { return LorvexMain(host, environment, given); });

  std::printf("%s: %lld virtual minutes\n", name, static_cast<long long>(clock.elapsed().count() / 60));
  std::printf("  %10s %14s %12s\n", "keys", "heap in use", "RSS KiB");
  for (const Sample& sample : typist.samples()) {
    std::printf("  %10zu %14zu %12ld\n", sample.keys, sample.heap, sample.rssKiB);
  }
  std::printf("  LORVEX.LOG %ju bytes, BBSHOST.LOG %ju bytes; sent: caller %zu, sysop %zu bytes\n",
              sizeOf(home / "LORVEX.LOG"), sizeOf(home / kHostLogName), caller.sent(), sysop.sent());
  std::printf("  lines logged: Sysop %zu, ELIZA %zu, User %zu\n", linesOf(home / "LORVEX.LOG", "Sysop :"),
              linesOf(home / "LORVEX.LOG", "ELIZA :"), linesOf(home / "LORVEX.LOG", "User  :"));
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace lorvex::bbshost::bench

int main() {
  lorvex::bbshost::bench::report("sysop and caller take turns", false);
  lorvex::bbshost::bench::report("the caller types, Eliza answers", true);
  return 0;
}
