/*
 * Lends the channel's own attribute to the shared console while bytes are interpreted, then
 * restores the console's.
 */
#include "editor/screen_file_channel.h"

namespace lorvex::editor {

void ScreenFileChannel::send(std::string_view bytes) {
  const std::uint8_t consoleAttribute = console_.attribute();
  console_.setAttribute(attribute_);
  interpreter_.feed(bytes);
  attribute_ = console_.attribute();
  console_.setAttribute(consoleAttribute);
}

}  // namespace lorvex::editor
