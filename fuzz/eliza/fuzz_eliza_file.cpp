// Random keyword files: the tables must stay within their capacities and
// every stored reply must end with the Enter the loader appends. The same
// bytes as a caller's line: its reflection never grows past a bound.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "door/eliza/eliza_file.h"
#include "door/eliza/reflection.h"

namespace {

bool withinCapacities(const lorvex::ElizaTables& tables) {
  using namespace lorvex;
  if (tables.FarewellKeyword.size() > kFirstLinesRoom + 1 || tables.FarewellReply.size() > kLineRoom + 1) return false;
  if (tables.StartUpLines.size() > kMaxGreetings || tables.DefaultReplies.size() > kMaxDefaultReplies) return false;
  if (tables.Keywords.size() > kMaxKeywords) return false;
  for (const auto& entry : tables.Keywords) {
    if (entry.Keyword.size() > kKeywordLength || entry.Replies.size() > kMaxReplies) return false;
    for (const auto& reply : entry.Replies) {
      if (reply.empty() || reply.size() > kReplyLength + 1 || reply.back() != '|') return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  lorvex::ElizaTables tables;
  lorvex::readElizaTables(in, tables);
  if (!withinCapacities(tables)) __builtin_trap();
  // No word grows by more than "yourself" for "me".
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (lorvex::reflectPersons(line).size() > 4 * size) __builtin_trap();
  return 0;
}
