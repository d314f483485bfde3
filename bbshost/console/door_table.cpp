/*
 * Lays out found doors as a text table with aligned columns. doorTable puts a heading before one
 * row per door from rowOf, and layOut measures the cells before it pads them. Texts from outside
 * go through terminalSafe first, which also lets width count characters simply by their lead
 * bytes.
 */
#include "bbshost/console/door_table.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace lorvex::bbshost::console {
namespace {

using Row = std::vector<std::string>;

// Bytes in the UTF-8 character a lead byte starts; 0 when it starts none.
std::size_t sequenceLength(unsigned char lead) {
  // Continuation bytes, 0xC0, 0xC1 and anything above 0xF4 start no character and give 0, which
  // continues then refuses.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool continues(std::string_view text, std::size_t at, std::size_t length) {
  if (length == 0 || at + length > text.size()) return false;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// C1 controls are U+0080 to U+009F: 0xC2 then 0x80 to 0x9F.
bool isControl(std::string_view character) {
  const auto first = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) return first < 0x20 || first == 0x7F;
  return character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

// Columns a text takes: one per character.
std::size_t width(std::string_view text) {
  return static_cast<std::size_t>(
      std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string when(std::time_t since) {
  std::tm local{};
  localtime_r(&since, &local);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local);
  return text.data();
}

std::string callerOf(const DoorIdentity& door) {
  const std::string name = terminalSafe(door.caller);
  // The alias is compared as received, before unprintable bytes turn into '?' and could make two
  // different names look alike.
  if (door.alias.empty() || door.alias == door.caller) return name;
  return name + " (" + terminalSafe(door.alias) + ")";
}

std::string sysopOf(const DoorStatus& status) {
  std::string text = status.sysopAttached ? "attached" : "none";
  if (status.watchers > 0) text += ", " + std::to_string(status.watchers) + " watching";
  return text;
}

// The socket's folder may be named by whoever could write in the log directory.
Row rowOf(const FoundDoor& door) {
  const std::string socket = terminalSafe(door.socket.string());
  // Cells stand in the order of doorTable's heading, and a silent door still fills all five.
  if (!door.status) return {"?", "(not answering)", "", "", socket};
  const DoorStatus& status = *door.status;
  const std::string node = status.door.node > 0 ? std::to_string(status.door.node) : "-";
  return {node, callerOf(status.door), when(status.since), sysopOf(status), socket};
}

std::string layOut(const std::vector<Row>& rows) {
  // The first row sets the number of columns: rows must not be empty, and no row may be longer
  // than the first. doorTable's heading ensures the former.
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const Row& row : rows) {
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], width(row[column]));
    }
  }
  std::string text;
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      line += row[column];
      // Two blanks part the columns: under "NODE", a "3" gets 4 - 1 + 2 = 5. The last cell is not
      // padded, so lines do not end in blanks.
      if (column + 1 < row.size()) line.append(widths[column] - width(row[column]) + 2, ' ');
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::string doorTable(const std::vector<FoundDoor>& doors, bool numbered) {
  std::vector<Row> rows = {{"NODE", "CALLER", "SINCE", "SYSOP", "SOCKET"}};
  for (const FoundDoor& door : doors) rows.push_back(rowOf(door));
  if (numbered) {
    // The heading is row 0 and gets an empty cell, so row i shows doors[i - 1] under the number i.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].insert(rows[i].begin(), i == 0 ? "" : std::to_string(i) + ")");
  }
  return layOut(rows);
}

std::string terminalSafe(std::string_view text) {
  std::string safe;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
    if (!continues(text, at, length)) {
      safe.push_back('?');
      // Only the bad byte is skipped, and the next is judged afresh: 0xC3 followed by "A" gives
      // "?A".
      ++at;
      continue;
    }
    const std::string_view character = text.substr(at, length);
    if (isControl(character)) {
      safe.push_back('?');
    } else {
      safe.append(character);
    }
    at += length;
  }
  return safe;
}

}  // namespace lorvex::bbshost::console
