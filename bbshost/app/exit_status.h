// How bbshost ends, as its exit status.
#pragma once

namespace lorvex::bbshost {

inline constexpr int kExitDone = 0;          // the PEX ran and returned
inline constexpr int kExitSetupFailed = 1;   // no PEX, no listening socket, ...
inline constexpr int kExitUsage = 2;         // the command line was wrong
inline constexpr int kExitCallerHungUp = 3;  // the caller left; the door shut down normally
inline constexpr int kExitSignalled = 4;     // SIGINT, SIGTERM, SIGHUP or SIGQUIT; the door shut down normally
inline constexpr int kExitSysopLeft = 5;     // the sysop's terminal closed
inline constexpr int kExitStuck = 6;         // the door kept waiting after the session had ended
inline constexpr int kExitDoorFailed = 7;    // the PEX returned a code other than 0: it could not run
inline constexpr int kExitSysopAway = 8;     // the sysop was paged and did not come; the door shut down normally

}  // namespace lorvex::bbshost
