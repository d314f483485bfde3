// The editor's side of LORVEX<n>.CFG: the defaults of a chatter, and loading
// and saving the file in the editor's directory.
#pragma once

#include <filesystem>
#include <string>

#include "chatter/chatter_def.h"

namespace lorvex::editor {

// Gives every field that is 0 or empty its default; the description's names the chatter.
void applyChatterDefaults(ChatterDef& chatter, int chatterNumber);

// Loads the file at path into chatter (cleared first) and applies the defaults;
// a missing file gives the defaults alone. False, with one line naming the file,
// on a bad number line, a read error or a file there that cannot be opened.
bool loadChatterFile(const std::filesystem::path& path, int chatterNumber, ChatterDef& chatter,
                     std::string& problem);

// Writes the file at path through a temporary file renamed over it, so the old
// file stays whole on any failure. False, with one line naming the file, on error.
bool saveChatterFile(const std::filesystem::path& path, const ChatterDef& chatter, std::string& problem);

// Saves edited, loaded from the file at path, as saveChatterFile does, but
// under the file's lock and over what the file holds by then: the parts that
// another lorvexcfg saved there meanwhile and that were not edited here are
// kept (withChangesOf). A file that is not there, cannot be locked or does not
// read is written with edited as it stands.
bool saveChatterChanges(const std::filesystem::path& path, int chatterNumber, const ChatterDef& loaded,
                        const ChatterDef& edited, std::string& problem);

}  // namespace lorvex::editor
