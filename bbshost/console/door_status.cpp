/*
 * Writes a door's status as one line of tab-separated key=value fields and reads such a line back.
 * statusLine passes the free texts through statusText, so they can hold neither a separator nor a
 * line end; parseStatus splits the line with fields and hands each pair to take. A known field
 * with a bad value voids the whole status, while a missing one keeps its default.
 */
#include "bbshost/console/door_status.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace lorvex::bbshost::console {
namespace {

constexpr std::string_view kPrefix = "STATUS ";
constexpr char kSeparator = '\t';

// Cut before a character's first byte, so no UTF-8 character is left half
// (a character that starts within the length is kept whole).
std::string statusText(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool continuation = (byte & 0xC0) == 0x80;
    // Past 64 bytes only continuation bytes are still taken, and 3 at most: a four-byte character
    // starting at the 64th byte ends at 67. The bound also stops a stray run of continuation
    // bytes.
    if (kept.size() >= kMaxStatusText && (!continuation || kept.size() >= kMaxStatusText + 3)) break;
    kept.push_back(byte < 0x20 || byte == 0x7F ? ' ' : c);
  }
  return kept;
}

template <typename Number>
std::optional<Number> numberIn(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be the number: "", "3x" and a value too big for the type all give nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> parts;
  // With <= an empty line still gives one empty field, as does a separator at the end. The parts
  // are views into line and must not outlive it.
  for (std::size_t at = 0; at <= line.size();) {
    const std::size_t end = std::min(line.find(kSeparator, at), line.size());
    parts.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// False when a field it knows holds something it cannot read.
bool take(DoorStatus& status, std::string_view key, std::string_view value) {
  if (key == "caller") {
    status.door.caller = value;
  } else if (key == "alias") {
    status.door.alias = value;
  } else if (key == "node") {
    const auto node = numberIn<int>(value);
    status.door.node = node.value_or(0);
    return node.has_value();
  } else if (key == "since") {
    const auto since = numberIn<long long>(value);
    status.since = static_cast<std::time_t>(since.value_or(0));
    return since.has_value();
  } else if (key == "sysop") {
    status.sysopAttached = value == "1";
    return value == "0" || value == "1";
  } else if (key == "watchers") {
    const auto watchers = numberIn<int>(value);
    status.watchers = watchers.value_or(0);
    return watchers.has_value() && *watchers >= 0;
  }
  // Unknown keys pass, so a door may send fields this reader has not learned.
  return true;
}

}  // namespace

std::string statusLine(const DoorStatus& status) {
  std::string line(kPrefix);
  line += "node=" + std::to_string(status.door.node);
  // The std::string is needed: a char added to a bare literal would move the pointer instead of
  // joining text.
  line += kSeparator + std::string("caller=") + statusText(status.door.caller);
  line += kSeparator + std::string("alias=") + statusText(status.door.alias);
  line += kSeparator + std::string("since=") + std::to_string(static_cast<long long>(status.since));
  line += kSeparator + std::string("sysop=") + (status.sysopAttached ? "1" : "0");
  line += kSeparator + std::string("watchers=") + std::to_string(status.watchers);
  return line + "\n";
}

std::optional<DoorStatus> parseStatus(std::string_view line) {
  if (!line.starts_with(kPrefix)) return std::nullopt;
  DoorStatus status;
  for (const std::string_view field : fields(line.substr(kPrefix.size()))) {
    // Split at the first '=', so a caller named "a=b" comes back whole.
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos) continue;
    if (!take(status, field.substr(0, equals), field.substr(equals + 1))) return std::nullopt;
  }
  return status;
}

}  // namespace lorvex::bbshost::console
