// A caller's keys that reach the host in pieces, with a jittery link's gaps
// between them (a relay that passes bytes on as they come): each key is still
// one key. The gaps pass on a clock of the test's own, not in sleeps.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bbshost/session/session.h"
#include "tests/bbshost/recording_endpoint.h"
#include "tests/bbshost/session_harness.h"

namespace lorvex::bbshost {
namespace {

using namespace std::chrono_literals;

struct Piece {
  std::chrono::milliseconds gap;  // after the piece before
  std::string bytes;
};

// Types each piece into the caller's endpoint when its time comes; a wait
// with a deadline before the next piece's time jumps to the deadline.
class PiecesClock final : public SessionClock {
 public:
  PiecesClock(const testing::RecordingEndpoint& caller, std::vector<Piece> pieces)
      : caller_(caller), pieces_(std::move(pieces)) {
    if (!pieces_.empty()) nextAt_ = now_ + pieces_[0].gap;
  }
  TimePoint now() const override { return now_; }
  int wait(std::span<pollfd> descriptors, std::optional<TimePoint> deadline) override {
    int ready = ::poll(descriptors.data(), descriptors.size(), 0);
    if (ready != 0) return ready;
    if (next_ < pieces_.size() && (!deadline || nextAt_ <= *deadline)) {
      now_ = std::max(now_, nextAt_);
      caller_.type(pieces_[next_].bytes);
      if (++next_ < pieces_.size()) nextAt_ = now_ + pieces_[next_].gap;
      return ::poll(descriptors.data(), descriptors.size(), 0);
    }
    if (!deadline) return ::poll(descriptors.data(), descriptors.size(), -1);
    now_ = std::max(now_, *deadline);
    return 0;
  }

 private:
  const testing::RecordingEndpoint& caller_;
  std::vector<Piece> pieces_;
  std::size_t next_ = 0;
  TimePoint now_{};
  TimePoint nextAt_{};
};

struct KeyRead {
  int key;
  std::chrono::milliseconds at;  // on the test's clock

  bool operator==(const KeyRead&) const = default;
};

// The keys the door reads from the caller up to the "!" that ends each case,
// with when it read them.
std::vector<KeyRead> keysReadOf(ansi::Charset callerCharset, std::vector<Piece> pieces) {
  const testing::ScratchHome home;
  SessionSetup setup = testing::setupIn(home.path());
  setup.remoteCharset = callerCharset;
  testing::RecordingEndpoint sysop;
  testing::RecordingEndpoint caller;
  pieces.push_back({0ms, "!"});
  PiecesClock clock(caller, std::move(pieces));
  SessionPorts ports{sysop, &caller, nullptr, {}, {}};
  ports.clock = &clock;
  Session session(setup, ports);
  std::vector<KeyRead> keys;
  testing::runInSession(session, [&](Host& host) {
    for (int key = host.HostGetKey(); key != '!'; key = host.HostGetKey()) {
      keys.push_back({key, std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch())});
    }
  });
  return keys;
}

std::vector<int> keysOfPieces(ansi::Charset callerCharset, std::vector<Piece> pieces) {
  std::vector<int> keys;
  for (const KeyRead& read : keysReadOf(callerCharset, std::move(pieces))) keys.push_back(read.key);
  return keys;
}

struct SplitKey {
  const char* what;
  ansi::Charset charset;
  std::vector<Piece> pieces;
  std::vector<int> keys;  // what the door reads
};

// 200 ms between pieces: a mobile link's jitter. The caller's arrows and
// function keys mean nothing to the door and are dropped whole; split, they
// were ESC (the quit key) and letters typed into the chat.
const SplitKey kSplitKeys[] = {
    {"an arrow byte by byte", ansi::Charset::cp437, {{0ms, "\x1b"}, {200ms, "["}, {200ms, "A"}, {0ms, "x"}}, {'x'}},
    {"VT100 F1 after its ESC", ansi::Charset::utf8, {{0ms, "\x1b"}, {200ms, "OP"}, {0ms, "x"}}, {'x'}},
    {"Home after its CSI", ansi::Charset::utf8, {{0ms, "\x1b["}, {200ms, "1~"}, {0ms, "x"}}, {'x'}},
    {"a UTF-8 caller's e acute", ansi::Charset::utf8, {{0ms, "\xc3"}, {200ms, "\xa9"}}, {0x82}},
    {"a lone ESC, then a key a second later", ansi::Charset::cp437, {{0ms, "\x1b"}, {1000ms, "x"}}, {27, 'x'}},
};

TEST(SplitKeys, AKeyInPiecesWithGapsIsOneKey) {
  for (const SplitKey& split : kSplitKeys) {
    EXPECT_EQ(keysOfPieces(split.charset, split.pieces), split.keys) << split.what;
  }
}

// A code page 437 caller's box glyph typed alone is a key of its own unless
// UTF-8 follows at once: it is not held for a split key's long wait.
TEST(SplitKeys, ACp437CallersLoneBoxGlyphIsReadAtTheShortWait) {
  const std::vector<KeyRead> reads = keysReadOf(ansi::Charset::cp437, {{0ms, "\xc9"}, {2000ms, "x"}});
  const std::vector<KeyRead> expected = {{0xC9, 50ms}, {'x', 2000ms}};
  EXPECT_EQ(reads, expected);
}

}  // namespace
}  // namespace lorvex::bbshost
