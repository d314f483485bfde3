#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "tests/abbrev/abbreviation_chat.h"

namespace lorvex::testing {
namespace {

using namespace ansi::literals;

constexpr int kRunPex = 60;

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

Lines numberedPairs(int count) {
  Lines lines;
  for (int i = 1; i <= count; ++i) lines = lines + Lines{"a" + std::to_string(i), "x" + std::to_string(i)};
  return lines;
}

// Ctrl-L screens, seen when the pause PEX runs (the chat screen is drawn
// again right after it).
class AbbreviationScreen : public AbbreviationChat {
 protected:
  AbbreviationScreen() {
    host_.setListPageLength(0);  // no more-prompt in the way of the answers
    // The pause itself: the keys it drops are marked with endOfPause().
    host_.registerPex("enterpex", [](Host&, const std::vector<std::string>&) { return 0; });
    host_.onMenuFunction([this](int number, const std::string&) {
      if (number != kRunPex) return;
      sysopAtPause_ = host_.sysopScreen();
      callerAtPause_ = host_.callerScreen();
    });
  }

  std::string pauseRow(int row) const { return trimmed(sysopAtPause_->rowText(row)); }

  std::optional<ansi::CellGrid> sysopAtPause_;
  std::optional<ansi::CellGrid> callerAtPause_;
};

TEST_F(AbbreviationScreen, ListsEveryPairInAFrameAndOffersNothingBelowTheLevel) {
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes({"brb", "be right back", "lol", "laughing out loud"}));
  host_.sysopTypes("\x0c");
  chat({}, [](Door&) {}, {"Logging", "AddAbbrevLevel = 11"});
  ASSERT_TRUE(sysopAtPause_.has_value());
  EXPECT_EQ(*callerAtPause_, *sysopAtPause_);
  EXPECT_EQ(pauseRow(1), "  Abbreviation      Expanded to");
  for (int column = 1; column <= 62; ++column) EXPECT_EQ(sysopAtPause_->at(column, 1).attribute, 0x1E);
  EXPECT_EQ(pauseRow(2), "┌─────────────────┬──────────────────────────────────────────┐"_cp437);
  EXPECT_EQ(pauseRow(3), "│ brb             │ be right back                            │"_cp437);
  EXPECT_EQ(pauseRow(4), "│ lol             │ laughing out loud                        │"_cp437);
  EXPECT_EQ(pauseRow(5), "└─────────────────┴──────────────────────────────────────────┘"_cp437);
  EXPECT_EQ(pauseRow(7), "");  // where the question would be
  EXPECT_EQ(conversation(logText()),
            (Lines{"Sysop : ≡ Listing abbreviations ≡"_cp437, "Sysop : ≡ Redrawing screen ≡"_cp437}));
}

// Control bytes written into the file are listed as their glyphs: a tab does
// not stop the list to wait for Enter, a form feed does not clear it, a
// backspace does not rub out the text before it.
TEST_F(AbbreviationScreen, ControlBytesInTheFileAreListedAsGlyphs) {
  const std::string expansion = "\x1b[2J\tred\x07\x08\x0c\x04!";
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes({"e\tsc", expansion, "lol", "laughing out loud"}));
  host_.sysopTypes("\x0c");
  chat({}, [](Door&) {}, {"Logging", "AddAbbrevLevel = 11"});
  ASSERT_TRUE(sysopAtPause_.has_value());
  EXPECT_EQ(*callerAtPause_, *sysopAtPause_);
  // The host rings a bell rather than paint its glyph: it shows as a bullet.
  std::string shown = expansion;
  shown[shown.find('\x07')] = '\xF9';
  EXPECT_EQ(pauseRow(3), "│ e\tsc            │ "_cp437 + shown + std::string(40 - shown.size(), ' ') + " │"_cp437);
  EXPECT_EQ(pauseRow(4), "│ lol             │ laughing out loud                        │"_cp437);
  EXPECT_EQ(pauseRow(5), "└─────────────────┴──────────────────────────────────────────┘"_cp437);
  for (int column = 4; column <= 8; ++column) EXPECT_EQ(sysopAtPause_->at(column, 3).attribute, 0x0E);
  for (int column = 22; column <= 33; ++column) EXPECT_EQ(sysopAtPause_->at(column, 3).attribute, 0x07);
}

TEST_F(AbbreviationScreen, DuplicateGetsItsNoticeAndThePause) {
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes({"brb", "be right back"}));
  host_.sysopTypes("\x0c");
  host_.callerTypes("yBRB\r");
  chat({}, [](Door&) {}, {"AddAbbrevLevel = 10"});
  ASSERT_TRUE(sysopAtPause_.has_value());
  EXPECT_EQ(pauseRow(6), "Add an abbreviation ? Yes");
  EXPECT_EQ(pauseRow(8), "Abbreviation  : BRB");
  EXPECT_EQ(pauseRow(10), "── Duplicate ──"_cp437);
}

struct AddCase {
  const char* name;
  Lines ini;
  Lines pairs;        // in LORVEX.ABV at the start
  std::string keys;   // answers after Ctrl-L
  bool pauses;        // the pause PEX ran
  Lines pairsAfter;   // in LORVEX.ABV at the end
};

class AbbreviationAdding : public AbbreviationScreen, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AbbreviationAdding, SavesTheNewPairOnlyWhenAllowed) {
  const auto& param = GetParam();
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes(param.pairs));
  host_.sysopTypes("\x0c");
  host_.callerTypes(param.keys);
  chat({}, [](Door&) {}, Lines{"Logging"} + param.ini);
  EXPECT_EQ(sysopAtPause_.has_value(), param.pauses);
  EXPECT_EQ(host_.readHomeFile("LORVEX.ABV"), abbreviationFileBytes(param.pairsAfter));
}

const Lines kTwo{"brb", "be right back", "lol", "laughing out loud"};
const Lines kTwoAndTtyl = kTwo + Lines{"ttyl", "talk to you later"};
const std::string kEndMark = "≡LAST LINE≡"_cp437;

INSTANTIATE_TEST_SUITE_P(
    Answers, AbbreviationAdding,
    ::testing::Values(
        AddCase{"AtTheLevel", {"AddAbbrevLevel = 10"}, kTwo, "yttyl\rtalk to you later\r", false, kTwoAndTtyl},
        AddCase{"BelowTheLevel", {"AddAbbrevLevel = 11"}, kTwo, "yttyl\rtalk to you later\r", true, kTwo},
        AddCase{"At99Pairs", {}, numberedPairs(99), "yttyl\rtalk to you later\r", false,
                numberedPairs(99) + Lines{"ttyl", "talk to you later"}},
        AddCase{"At100Pairs", {}, numberedPairs(100), "yttyl\rtalk to you later\r", true, numberedPairs(100)},
        AddCase{"Duplicate", {}, kTwo, "yLOL\r", true, kTwo},
        AddCase{"EndMarkAsAbbreviation", {}, kTwo, "y" + kEndMark + "\r", true, kTwo},
        AddCase{"EndMarkAsExpansion", {}, kTwo, "yttyl\r" + kEndMark + "\r", true, kTwo},
        AddCase{"BlanksInside", {}, kTwo, "yb r b\r", true, kTwo},
        AddCase{"TrailingBlank", {}, kTwo, "yttyl \r", true, kTwo},
        AddCase{"EmptyAbbreviation", {}, kTwo, "y\r", false, kTwo},
        AddCase{"EmptyExpansion", {}, kTwo, "yttyl\r\r", false, kTwo},
        AddCase{"AnsweredNo", {}, kTwo, "n", false, kTwo}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// An abbreviation with a blank in it could never be typed as one word.
TEST_F(AbbreviationScreen, AbbreviationWithABlankGetsItsNotice) {
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes(kTwo));
  host_.sysopTypes("\x0c");
  host_.callerTypes("yb r b\r");
  chat({}, [](Door&) {}, {"AddAbbrevLevel = 10"});
  ASSERT_TRUE(sysopAtPause_.has_value());
  EXPECT_EQ(pauseRow(9), "Abbreviation  : b r b");
  EXPECT_EQ(pauseRow(11), "── No blanks: an abbreviation is one word ──"_cp437);
}

TEST_F(AbbreviationScreen, AddedPairIsLoggedAndExpandsAtOnce) {
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes(kTwo));
  host_.sysopTypes("\x0c");
  host_.callerTypes("yttyl\rtalk to you later\r");
  host_.sysopTypes("ttyl ok\r");
  chat({}, [](Door&) {});
  EXPECT_EQ(conversation(logText()),
            (Lines{"Sysop : ≡ Listing abbreviations ≡"_cp437,
                   "Sysop : ≡ Adding abbreviation 'ttyl' -> 'talk to you later' ≡"_cp437,
                   "Sysop : ≡ Redrawing screen ≡"_cp437, "Sysop : talk to you later ok"}));
}

TEST_F(AbbreviationScreen, FortyCharacterExpansionIsReadBackWholeAfterARestart) {
  const std::string wide(40, 'w');
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes(kTwo));
  host_.sysopTypes("\x0c");
  host_.callerTypes("ywide\r" + wide + "\r");
  chat({}, [](Door&) {});
  withDoor({}, [&](Door& door) {
    ASSERT_EQ(door.abbrevs.Pairs.size(), 3u);
    EXPECT_EQ(door.abbrevs.Pairs.back().Short, "wide");
    EXPECT_EQ(door.abbrevs.Pairs.back().Expansion, wide);
  });
}

std::set<std::string> homeEntries(const std::filesystem::path& home) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(home)) names.insert(entry.path().filename());
  return names;
}

// The pair stays for this chat; no temporary file is left behind.
TEST_F(AbbreviationScreen, PairIsKeptForTheChatWhenTheFileCannotBeReplaced) {
  writeHome();
  std::filesystem::create_directory(host_.homeDir() / "LORVEX.ABV");
  host_.sysopTypes("\x0c");
  host_.callerTypes("yttyl\rtalk to you later\r");
  host_.endOfPause();  // the notice's pause
  host_.sysopTypes("ttyl ok\r");
  std::set<std::string> before;
  withDoor({}, [&](Door& door) {
    before = homeEntries(host_.homeDir());
    RunMainLoop(door);
    EXPECT_EQ(screenRow(2), "talk to you later ok");
  });
  EXPECT_TRUE(std::filesystem::is_directory(host_.homeDir() / "LORVEX.ABV"));
  EXPECT_EQ(homeEntries(host_.homeDir()), before);
  ASSERT_TRUE(sysopAtPause_.has_value());
  EXPECT_EQ(pauseRow(11), "── LORVEX.ABV cannot be written: kept for this chat only ──"_cp437);
}

// Adding a pair changes nothing else in the file: a longer expansion than
// the door reads and the sysop's notes after the end mark stay.
TEST_F(AbbreviationScreen, AddingKeepsEveryOtherByteOfTheFile) {
  const std::string wide(60, 'w');
  const std::string notes = "Sysop's notes: brb was Zek's idea\r\n";
  host_.writeHomeFile("LORVEX.ABV", "brb\r\nbe right back\r\nwide\r\n" + wide + "\r\n" + kEndMark + "\r\n" + notes);
  host_.sysopTypes("\x0c");
  host_.callerTypes("yttyl\rtalk to you later\r");
  chat({}, [](Door&) {});
  EXPECT_EQ(host_.readHomeFile("LORVEX.ABV"), "brb\r\nbe right back\r\nwide\r\n" + wide +
                                                  "\r\nttyl\r\ntalk to you later\r\n" + kEndMark + "\r\n" + notes);
}

// A caller's code page 437 pair ┬ then Ç to ƒ is a C1 control to a UTF-8
// terminal: cat of the file would have it answer into the shell (┬¢6n). The
// ┬ is kept as "?", in the file and in the chat alike (in octal, \302\233
// is ┬¢).
TEST_F(AbbreviationScreen, APairAddedHoldsNoControlForTheSysopsTerminal) {
  host_.writeHomeFile("LORVEX.ABV", "brb\r\nbe right back\r\n" + kEndMark + "\r\n");
  host_.sysopTypes("\x0c");
  host_.callerTypes("yx\302\2336n\rsee \302\2335n ok\r");
  host_.callerTypes("x?\2336n ");
  chat({}, [](Door&) {});
  EXPECT_EQ(host_.readHomeFile("LORVEX.ABV"),
            "brb\r\nbe right back\r\nx?\2336n\r\nsee ?\2335n ok\r\n" + kEndMark + "\r\n");
  EXPECT_EQ(conversation(logText()).back(), "User  : see ?\2335n ok ");
}

// Another node added lol while this chat ran: the file is read again before
// the new pair goes in, so neither pair is lost, and lol expands here too.
TEST_F(AbbreviationScreen, PairsAnotherNodeAddedAreKept) {
  writeHome();
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes({"brb", "be right back"}));
  host_.sysopTypes("\x0c");
  host_.callerTypes("yttyl\rtalk to you later\r");
  host_.sysopTypes("lol ttyl\r");
  withDoor({}, [&](Door& door) {
    host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes({"brb", "be right back", "lol", "laughing out loud"}));
    RunMainLoop(door);
    EXPECT_EQ(screenRow(2), "laughing out loud talk to you later");
  });
  EXPECT_EQ(host_.readHomeFile("LORVEX.ABV"),
            abbreviationFileBytes({"brb", "be right back", "lol", "laughing out loud", "ttyl", "talk to you later"}));
}

TEST_F(AbbreviationScreen, PairAnotherNodeAddedFirstIsADuplicate) {
  writeHome({"AddAbbrevLevel = 10"});
  const std::string theirs = abbreviationFileBytes({"brb", "be right back", "TTYL", "theirs"});
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes({"brb", "be right back"}));
  host_.sysopTypes("\x0c");
  host_.callerTypes("yttyl\rtalk to you later\r");
  withDoor({}, [&](Door& door) {
    host_.writeHomeFile("LORVEX.ABV", theirs);
    RunMainLoop(door);
  });
  ASSERT_TRUE(sysopAtPause_.has_value());
  EXPECT_EQ(pauseRow(12), "── Duplicate ──"_cp437);
  EXPECT_EQ(host_.readHomeFile("LORVEX.ABV"), theirs);
}

// LORVEX.ABV shared between homes through a link: the shared file gets the
// pair and the link stays.
TEST_F(AbbreviationScreen, SymlinkedFileGetsThePairInItsTarget) {
  std::filesystem::create_directory(host_.homeDir() / "shared");
  host_.writeHomeFile("shared/LORVEX.ABV", abbreviationFileBytes(kTwo));
  std::filesystem::create_symlink("shared/LORVEX.ABV", host_.homeDir() / "LORVEX.ABV");
  host_.sysopTypes("\x0c");
  host_.callerTypes("yttyl\rtalk to you later\r");
  chat({}, [](Door&) {});
  EXPECT_TRUE(std::filesystem::is_symlink(host_.homeDir() / "LORVEX.ABV"));
  EXPECT_EQ(host_.readHomeFile("shared/LORVEX.ABV"), abbreviationFileBytes(kTwoAndTtyl));
}

// The sysop made the file read-only (for root as well): it is not replaced,
// the caller is told, and the pair works for this chat.
TEST_F(AbbreviationScreen, ReadOnlyFileIsNotReplaced) {
  host_.writeHomeFile("LORVEX.ABV", abbreviationFileBytes(kTwo));
  std::filesystem::permissions(host_.homeDir() / "LORVEX.ABV", std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::group_read |
                                                                   std::filesystem::perms::others_read);
  host_.sysopTypes("\x0c");
  host_.callerTypes("yttyl\rtalk to you later\r");
  host_.endOfPause();
  host_.sysopTypes("ttyl\r");
  chat({}, [&](Door&) { EXPECT_EQ(screenRow(2), "talk to you later"); });
  ASSERT_TRUE(sysopAtPause_.has_value());
  EXPECT_EQ(pauseRow(13), "── LORVEX.ABV cannot be written: kept for this chat only ──"_cp437);
  EXPECT_EQ(host_.readHomeFile("LORVEX.ABV"), abbreviationFileBytes(kTwo));
  EXPECT_EQ(std::filesystem::status(host_.homeDir() / "LORVEX.ABV").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                std::filesystem::perms::others_read);
}

}  // namespace
}  // namespace lorvex::testing
