// Comm type 2 hands the door a descriptor: only a connected stream socket is
// taken as the caller's connection.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "bbshost/caller/drop_file.h"
#include "tests/drop_file/scratch_dir.h"

namespace lorvex {
namespace {

// Descriptors opened for one case, closed at its end.
class Descriptors {
 public:
  ~Descriptors() {
    for (const int fd : fds_) close(fd);
  }
  // A failed open (-1) is not stored, so the destructor never closes it, but it is still returned.
  // That lets a caller wrap the opening call and pass the failure on.
  int keep(int fd) {
    if (fd >= 0) fds_.push_back(fd);
    return fd;
  }

 private:
  std::vector<int> fds_;
};

// The far end is kept open as well: closing it would end the connection that the stream case has
// to show. On failure nothing is kept and -1 is returned.
int socketPair(Descriptors& open, int type) {
  int pair[2] = {-1, -1};
  if (socketpair(AF_UNIX, type, 0, pair) != 0) return -1;
  open.keep(pair[1]);
  return open.keep(pair[0]);
}

struct SocketCase {
  const char* label;
  std::function<int(Descriptors&, const testing::ScratchDir&)> make;
  bool connected;
};

void PrintTo(const SocketCase& c, std::ostream* out) { *out << c.label; }

const SocketCase kSocketCases[] = {
    {"StreamSocketPair", [](Descriptors& open, const auto&) { return socketPair(open, SOCK_STREAM); }, true},
    {"DatagramSocketPair", [](Descriptors& open, const auto&) { return socketPair(open, SOCK_DGRAM); }, false},
    {"Pipe",
     [](Descriptors& open, const auto&) {
       int ends[2] = {-1, -1};
       if (pipe(ends) != 0) return -1;
       open.keep(ends[1]);
       return open.keep(ends[0]);
     },
     false},
    {"RegularFile",
     [](Descriptors& open, const testing::ScratchDir& dir) {
       return open.keep(::open(dir.write("file", "x").c_str(), O_RDONLY));
     },
     false},
    {"ListeningSocket",
     [](Descriptors& open, const testing::ScratchDir& dir) {
       const int fd = open.keep(socket(AF_UNIX, SOCK_STREAM, 0));
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       const std::string path = (dir.path() / "s").string();
       // The copy stops one byte short of the array, and the address was zeroed, so the path stays
       // terminated.
       path.copy(address.sun_path, sizeof address.sun_path - 1);
       // A listening socket is a stream socket without a peer, so this case fails a check that
       // looks at the type alone.
       if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) return -1;
       return fd;
     },
     false},
    {"Closed",
     [](Descriptors&, const auto&) {
       int pair[2] = {-1, -1};
       if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return -1;
       // This pair is not handed to the Descriptors, which would close the same numbers a second
       // time, when they might already belong to something else.
       close(pair[0]);
       close(pair[1]);
       return pair[0];
     },
     false},
};

class SocketCheck : public ::testing::TestWithParam<SocketCase> {};

TEST_P(SocketCheck, TellsAConnectedStreamSocket) {
  const testing::ScratchDir dir;
  Descriptors open;
  const int fd = GetParam().make(open, dir);
  // A setup that failed returns -1, which isConnectedSocket also rejects. Without this line such a
  // failure would pass as a correct false.
  ASSERT_GE(fd, 0);
  EXPECT_EQ(isConnectedSocket(fd), GetParam().connected);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, SocketCheck, ::testing::ValuesIn(kSocketCases),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(SocketCheck, NegativeHandleIsNoSocket) { EXPECT_FALSE(isConnectedSocket(-1)); }

}  // namespace
}  // namespace lorvex
