// A console socket that another user listens on, in a child process run as
// that user: a door of theirs, or an impostor in a door's place. It answers
// `bbshost list` and lets in whoever connects, paints kOtherUsersScreen, and
// tells the test everything a terminal sent it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "bbshost/local/file_descriptor.h"

namespace lorvex::bbshost::console::testing {

inline constexpr std::string_view kOtherUsersScreen = "ANOTHER USER'S SCREEN";

class OtherUsersDoor {
 public:
  // Listens at bbshost-<its pid>.sock in directory, which user must be able to write.
  OtherUsersDoor(const std::filesystem::path& directory, uid_t user);
  ~OtherUsersDoor();
  OtherUsersDoor(const OtherUsersDoor&) = delete;
  OtherUsersDoor& operator=(const OtherUsersDoor&) = delete;

  const std::filesystem::path& socket() const { return socket_; }
  // What terminals sent it so far (their greetings too), without waiting.
  std::string told();

 private:
  pid_t pid_ = -1;
  FileDescriptor reports_;
  std::filesystem::path socket_;
  std::string told_;
};

}  // namespace lorvex::bbshost::console::testing
