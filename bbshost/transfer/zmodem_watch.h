// The caller's ZMODEM headers, watched during a transfer: a path that
// alters the bytes shows there long before the transfer times out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lorvex::transfer {

// The caller's program answers in hex headers (ZPAD ZPAD ZDLE 'B', the type,
// four bytes and a CRC-16 in hex, then CR LF). When the bytes we send arrive
// altered, it asks again and again for the same thing: ZRINIT (it never read
// our header), ZNAK, or ZRPOS at one position (a data packet arrives broken
// however often it is sent). When the bytes it sends arrive altered, its
// headers fail their CRC or their line end changed. Either way no transfer
// can work over the path.
class ZmodemWatch {
 public:
  // Takes the next bytes from the caller, cut anywhere.
  void feed(std::string_view data);
  // The path alters what passes it.
  bool altered() const { return altered_; }
  // A ZMODEM header came from the caller at all.
  bool heardFrom() const { return heardFrom_; }
  // How many ZSKIP headers came: a receiver's word that it skips a file.
  int skipsHeard() const { return skips_; }

 private:
  struct Header {
    int type;
    std::uint32_t position;
  };

  // Reads the whole header at the start of pending_ and erases it; false
  // when the bytes there make no header after all.
  bool takeHeader();
  void header(const Header& header);

  std::string pending_;  // from a header's start on, until it is whole
  std::optional<Header> last_;
  int repeats_ = 0;
  bool altered_ = false;
  bool heardFrom_ = false;
  int skips_ = 0;
};

}  // namespace lorvex::transfer
