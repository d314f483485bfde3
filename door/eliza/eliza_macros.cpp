/*
 * Turns the letter after a "~" into its text, from the caller's user record, from two host items
 * or from the reflection passed in.
 */
#include "door/eliza/eliza_macros.h"

#include "door/state/door.h"

namespace lorvex {
namespace {

constexpr int kItemFirst = 11;
constexpr int kItemSecond = 12;

// N is deduced from the array, so each field is read with its own declared size.
template <std::size_t N>
std::string field(const char (&text)[N]) {
  return userField(text, N);
}

}  // namespace

// These ten letters must match the cases below, or the responder misjudges which replies are
// complete.
bool namesMacro(char letter) { return std::string_view("napysc#fvr").find(letter) != std::string_view::npos; }

std::string elizaMacroText(Door& door, char letter, std::string_view reflection) {
  const LorvexUserRecord& user = door.host.HostUser();
  switch (letter) {
    case 'n': return field(user.Name);
    case 'a': return field(user.Alias);
    case 'p': return field(user.Phone);
    case 'y': return field(user.City);
    case 's': return field(user.State);
    case 'c': return field(user.Country);
    case '#': return field(user.DataPhone);
    case 'f': return door.host.HostItemText(kItemFirst);
    case 'v': return door.host.HostItemText(kItemSecond);
    case 'r': return std::string(reflection);
    default: return {};
  }
}

}  // namespace lorvex
