/*
 * Plays control keys through a running door, from the sysop's and from the caller's keyboard, and
 * tests what they did. A table row holds extra settings, a script of keys and a check. The one
 * test body writes the home, queues the script and a closing ESC, runs the main loop and hands the
 * virtual host and the log to the check. Small builder functions make the usual checks, so that a
 * row reads as settings, keys, result.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ansi/cp437.h"
#include "door/chat/main_loop.h"
#include "tests/door_chat/door_fixture.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

using Check = std::function<void(const VirtualHost&, const std::string& log)>;

// The sysop's window starts at (2,2), the caller's at (2,13).
Check sysopWindowShows(std::string text) {
  // Captured by value: the check is stored in the table and runs long after this function has
  // returned.
  return [text](const VirtualHost& host, const std::string&) {
    EXPECT_EQ(host.sysopText(2, 2, static_cast<int>(text.size())), text);
  };
}

// Reads the caller's window on both screens, so a key that reached just one of them fails here.
Check callerWindowShows(std::string text) {
  return [text](const VirtualHost& host, const std::string&) {
    EXPECT_EQ(host.sysopText(2, 13, static_cast<int>(text.size())), text);
    EXPECT_EQ(host.callerText(2, 13, static_cast<int>(text.size())), text);
  };
}

// The low four bits of an attribute are the foreground: 0x07 is light grey on black, 0x08 dark
// grey.
Check attributeAt(int column, int row, std::uint8_t attribute) {
  return [=](const VirtualHost& host, const std::string&) {
    EXPECT_EQ(host.sysopScreen().at(column, row).attribute, attribute);
  };
}

// Row 24 is the status row. Column 3 holds E while Eliza is on and M in monologue mode; a blank
// expected there proves that the key changed nothing.
Check statusColumn(int column, std::string glyph) {
  return [=](const VirtualHost& host, const std::string&) { EXPECT_EQ(host.sysopText(column, 24, 1), glyph); };
}

Check bells(int count) {
  return [=](const VirtualHost& host, const std::string&) { EXPECT_EQ(host.bells(), count); };
}

// Finds the line anywhere in the log, so a row may leave out the "Sysop :" prefix. With present
// false it must be nowhere.
Check logHas(std::string line, bool present = true) {
  return [=](const VirtualHost&, const std::string& log) {
    EXPECT_EQ(log.find(line) != std::string::npos, present) << line;
  };
}

// The name becomes part of the test's name, so it must be unique and hold letters, digits or
// underscores only.
struct KeyCase {
  const char* name;
  std::vector<std::string> ini;
  Script keys;
  Check check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in KeyCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const KeyCase& keyCase, std::ostream* out) { *out << keyCase.name; }

class KeyTableTest : public DoorFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTableTest, KeyIsCarriedOutOnlyForWhoMayUseIt) {
  const KeyCase& keyCase = GetParam();
  std::vector<std::string> ini = keyCase.ini;
  // Both alphabets are shifted by one letter, so an A typed after Ctrl-A shows as B and cannot be
  // mistaken for a plain one.
  ini.push_back("AltUpperCase = BCDEFGHIJKLMNOPQRSTUVWXYZA");
  ini.push_back("AltLowerCase = bcdefghijklmnopqrstuvwxyza");
  writeHome(ini);
  // Keywords for Ctrl-E to switch Eliza on with.
  host_.writeHomeFile("LORVEX.EL1", "Keywords\r\nBYE\r\nBye.\r\nfree\r\n" +
                                        "───═══\r\nGo on.\r\n───═══\r\n"_cp437);
  // Queued in script order, as a row may mix both keyboards. The sysop's ESC after them ends the
  // main loop unless a key of the row has already done so.
  for (const auto& key : keyCase.keys) host_.queue(key);
  host_.sysopTypes("\x1b");
  // The check runs before the door shuts down, because the closing banner would replace the chat
  // screen it reads.
  withDoor({}, [&](Door& door) {
    RunMainLoop(door);
    keyCase.check(host_, logText());
  });
}

// Rows that search the log need this even when they expect a line to be absent: without logging
// they would pass whatever the key did.
const std::string kLogging = "Logging";

// Literals are split after a control code because "\x01A" would be read as the single byte 0x1A.
// In an ignored-key row, a sysop key often follows to show where typing lands: the x after the
// caller's Ctrl-S stays in the sysop's window. A z after an ESC that works is never read, so its
// cell stays blank. Ctrl-P moves from fade palette 0 to 1, so the first letter takes (8 + 1 + 0)
// mod 16 = 9 instead of 8.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    ::testing::Values(
        KeyCase{"SysopCtrlA", {}, sysop("\x01" "A"), sysopWindowShows("B")},
        KeyCase{"CallerCtrlAIgnored", {}, caller("\x01" "A"), callerWindowShows("A")},
        KeyCase{"CallerCtrlAWithTypingMode", {"UserTypingMode"}, caller("\x01" "A"), callerWindowShows("B")},
        // Two Ctrl-F reach Fade: the first letter takes palette 0's step 0, 8.
        KeyCase{"SysopCtrlF", {}, sysop("\x06\x06" "a"), attributeAt(2, 2, 0x08)},
        KeyCase{"CallerCtrlFIgnored", {}, caller("\x06\x06" "a"), attributeAt(2, 13, 0x07)},
        KeyCase{"CallerCtrlFWithTypingMode", {"UserTypingMode"}, caller("\x06\x06" "a"), attributeAt(2, 13, 0x08)},
        KeyCase{"SysopCtrlP", {"ColorMode = 2"}, sysop("\x10" "a"), attributeAt(2, 2, 0x09)},
        KeyCase{"CallerCtrlPIgnored", {"ColorMode = 2"}, caller("\x10" "a"), attributeAt(2, 13, 0x08)},
        KeyCase{"SysopCtrlGOff", {}, sysop("\x07"), bells(0)},
        KeyCase{"SysopCtrlGOn", {"Sysop_CTRL-G"}, sysop("\x07"), bells(1)},
        KeyCase{"CallerCtrlGOff", {"Sysop_CTRL-G"}, caller("\x07"), bells(0)},
        KeyCase{"CallerCtrlGOn", {"User_CTRL-G"}, caller("\x07"), bells(1)},
        KeyCase{"SysopCtrlE", {}, sysop("\x05"), statusColumn(3, "E")},
        KeyCase{"CallerCtrlEIgnored", {}, caller("\x05"), statusColumn(3, " ")},
        KeyCase{"SysopCtrlT", {}, sysop("\x14"), statusColumn(2, "L")},
        KeyCase{"CallerCtrlTIgnored", {}, caller("\x14"), statusColumn(2, " ")},
        KeyCase{"SysopCtrlS", {}, sysop("\x13" "x"), callerWindowShows("x")},
        KeyCase{"CallerCtrlSIgnored", {}, caller("\x13") + sysop("x"), sysopWindowShows("x")},
        KeyCase{"SysopCtrlQ", {kLogging}, sysop("\x11\r"), logHas("≡ Changing chatter to #1 ≡"_cp437)},
        KeyCase{"CallerCtrlQIgnored", {kLogging}, caller("\x11") + sysop("\r"),
                logHas("≡ Changing chatter"_cp437, false)},
        KeyCase{"SysopCtrlX", {}, sysop("\x18" "M"), statusColumn(3, "M")},
        KeyCase{"CallerCtrlXIgnored", {}, caller("\x18") + sysop("M"), sysopWindowShows("M")},
        KeyCase{"SysopCtrlO", {kLogging}, sysop("\x0f"), logHas("Sysop : ≡ Viewing help ≡"_cp437)},
        KeyCase{"CallerCtrlO", {kLogging}, caller("\x0f"), logHas("User  : ≡ Viewing help ≡"_cp437)},
        KeyCase{"CallerCtrlL", {kLogging}, caller("\x0c"), logHas("User  : ≡ Listing abbreviations ≡"_cp437)},
        KeyCase{"CallerCtrlR", {kLogging}, caller("\x12"), logHas("User  : ≡ Redrawing screen ≡"_cp437)},
        KeyCase{"CallerCtrlW", {kLogging}, caller("\x17"), logHas("User  : ≡ Clearing window ≡"_cp437)},
        KeyCase{"CallerEscIgnored", {}, caller("\x1b") + sysop("z"), sysopWindowShows("z")},
        KeyCase{"CallerEscWithUserEsc", {"UserESC"}, caller("\x1b") + sysop("z"), sysopWindowShows(" ")},
        KeyCase{"CallerEscWithElizaEscButNoEliza", {"ElizaESC"}, caller("\x1b") + sysop("z"), sysopWindowShows("z")},
        KeyCase{"CallerEscWithElizaEscAndEliza", {"ElizaESC"}, sysop("\x05") + caller("\x1b") + sysop("z"),
                callerWindowShows(" ")},
        // While Eliza is on, the sysop's own keys land in the caller's window.
        KeyCase{"ElizaRoutesSysopKeys", {}, sysop("\x05" "k"), callerWindowShows("k")},
        KeyCase{"ElizaOffRestoresRouting", {}, sysop("\x13\x05\x05" "k"), sysopWindowShows("k")},
        // Monologue mode drops every caller key, ESC included.
        KeyCase{"MonologueDropsCallerKeys", {"UserESC"}, sysop("\x18" "M") + caller("q\x1b") + sysop("z"),
                [](const VirtualHost& host, const std::string&) {
                  // The blank shows that q was dropped, and the z that the caller's ESC did not
                  // end the loop although UserESC is on.
                  EXPECT_EQ(host.sysopText(2, 13, 1), " ");
                  EXPECT_EQ(host.sysopText(2, 2, 1), "z");
                }},
        KeyCase{"TabIsFourSpaces", {}, sysop("a\tb"), sysopWindowShows("a    b")},
        KeyCase{"IgnoredControlCodes", {}, sysop("\x02\x03\x04\x0a\x0b\x0e\x15\x16\x19\x1a\x1c\x1f" "a"),
                sysopWindowShows("a ")}),
    [](const ::testing::TestParamInfo<KeyCase>& keyInfo) { return std::string(keyInfo.param.name); });

}  // namespace
}  // namespace lorvex::testing
