// What a door tells the sysop who is away: the page the options ask for,
// and the caller as `bbshost list` shows it.
#pragma once

#include <filesystem>

#include "bbshost/app/door_plan.h"
#include "bbshost/app/host_options.h"
#include "bbshost/console/door_status.h"
#include "bbshost/console/sysop_page.h"

namespace lorvex::bbshost {

// True when the options ask for a page: a page command, a time limit, or both.
bool pageAsked(const HostOptions& options);

// The caller of this door, in UTF-8, and the node: from the drop file, or
// from the options.
console::DoorIdentity doorIdentity(const HostOptions& options, const DoorPlan& plan);

// The page: the command and its arguments; LORVEX_CALLER, LORVEX_ALIAS,
// LORVEX_NODE, LORVEX_BBS, LORVEX_SOCKET and LORVEX_ATTACH (the command that
// attaches, quoted for a shell) in its environment; the time limit; the
// door's conversation log in logs.
console::PageSettings pagePlan(const HostOptions& options, const DoorPlan& plan, const std::filesystem::path& logs,
                               const std::filesystem::path& socket);

}  // namespace lorvex::bbshost
