// Endpoints that hand the door a script of keys, one read at a time and in
// the script's order across both sides, and keep what the host wrote.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "bbshost/terminal/endpoint.h"

namespace lorvex::bbshost::bench {

enum class Who { sysop, caller };

struct ScriptStep {
  Who who;
  std::string bytes;
  bool fullRedraw = false;   // the door paints the whole screen again for it
  bool afterOutput = false;  // typed only once the host has sent the last step's effect
};

// The script both endpoints share: step n is read only after step n-1.
class Script {
 public:
  explicit Script(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
  // The host reads the sysop first in every round of reading: a new round.
  void startRound() { takenThisRound_ = false; }
  // The bytes for who, if the next step is theirs: one step a round, as
  // people type one key at a time.
  std::string take(Who who) {
    if (takenThisRound_ || next_ >= steps_.size() || steps_[next_].who != who) return {};
    if (steps_[next_].afterOutput && !outputSinceTake_) return {};
    takenThisRound_ = true;
    outputSinceTake_ = false;
    return steps_[next_++].bytes;
  }
  void noteOutput() { outputSinceTake_ = true; }
  bool done() const { return next_ >= steps_.size(); }
  // The step whose effects are being sent now: the last one read.
  std::size_t current() const { return next_ == 0 ? 0 : next_ - 1; }
  const std::vector<ScriptStep>& steps() const { return steps_; }

 private:
  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  bool takenThisRound_ = false;
  bool outputSinceTake_ = false;
};

class ScriptedEndpoint : public Endpoint {
 public:
  ScriptedEndpoint(Script& script, Who who) : script_(script), who_(who), alwaysReadable_(::open("/dev/null", O_RDONLY)) {}
  ~ScriptedEndpoint() override { ::close(alwaysReadable_); }
  ScriptedEndpoint(const ScriptedEndpoint&) = delete;
  ScriptedEndpoint& operator=(const ScriptedEndpoint&) = delete;

  int inputDescriptor() const override { return alwaysReadable_; }
  EndpointInput read() override {
    EndpointInput input;
    if (who_ == Who::sysop) script_.startRound();
    input.bytes = script_.take(who_);
    // The caller leaves once the script is over: the door ends as on a hang-up.
    input.closed = who_ == Who::caller && script_.done() && input.bytes.empty();
    return input;
  }
  // BBS callers' terminals: 80 columns.
  std::optional<int> terminalColumns() const override { return 80; }
  bool send(std::string_view bytes) override {
    script_.noteOutput();
    if (onSend) onSend(bytes);
    return true;
  }

  std::function<void(std::string_view)> onSend;

 private:
  Script& script_;
  Who who_;
  int alwaysReadable_;
};

}  // namespace lorvex::bbshost::bench
