/*
 * Remembers the first ending signal taken, so later calls return the same one.
 */
#include "editor/console/hangup_watch.h"

namespace lorvex::editor {

int HangupWatch::endingSignal() {
  if (endingSignal_ == 0) endingSignal_ = signals_.take().value_or(0);
  return endingSignal_;
}

}  // namespace lorvex::editor
