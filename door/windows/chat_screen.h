// The whole chat screen: the chatter's picture, the windows' text and the
// screen's parts on it.
#pragma once

namespace lorvex {

struct Door;

// The picture with both windows emptied, the status line, names and clock.
void DrawChatScreen(Door& door);
// The picture with everything typed so far, coloured again by the colour mode.
void RedrawChatScreen(Door& door);

}  // namespace lorvex
