/*
 * Drains every queued SIGWINCH, so several resizes cause one repaint.
 */
#include "editor/console/resize_watch.h"

namespace lorvex::editor {

bool ResizeWatch::take() const {
  bool taken = false;
  while (signals_.take()) taken = true;
  return taken;
}

}  // namespace lorvex::editor
