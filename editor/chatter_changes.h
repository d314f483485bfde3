// What a save keeps of a chatter file that another lorvexcfg saved meanwhile.
#pragma once

#include "chatter/chatter_def.h"

namespace lorvex::editor {

// The chatter as onDisk holds it, with each part that was edited here taken
// from edited: loaded is what this editor read, edited what it holds now. The
// parts are those of the main menu, each taken whole (the windows, the
// colours, the clock, the description, the names), so that two sysops'
// changes to different parts are both kept and no part is a mix of the two.
ChatterDef withChangesOf(const ChatterDef& loaded, const ChatterDef& edited, const ChatterDef& onDisk);

}  // namespace lorvex::editor
