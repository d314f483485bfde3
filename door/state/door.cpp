#include "door/state/door.h"

namespace lorvex {

// File names are appended to the path as they are, so it must end in a
// separator; a sysop may well write "/srv/lorvex" without one.
std::string Door::lorvexPath() const {
  std::string path = configText(config.LorvexPath);
  if (path.empty()) path = host.HostHomeDir();
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

}  // namespace lorvex
