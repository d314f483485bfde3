// Row breaking, Backspace and scrolling, as the sysop's screen and the log show them.
#include <string>
#include <vector>

#include "door/windows/window_engine.h"
#include "tests/windows/window_fixture.h"

namespace lorvex::testing {
namespace {

// Every row of the sysop's window gets a mark in column Right, which only a
// space typed after a full row may cover.
void markRightColumn(Door& door) {
  // The marks are drawn through the host and not the engine, so no row text holds them and a mark
  // that vanishes was overwritten on the screen.
  door.host.HostSetColor(0x70);
  for (int row = kSysopRect.Top; row <= kSysopRect.Bottom; ++row) {
    door.host.HostGotoXY(kSysopRect.Right, row);
    door.host.HostPutChar('#');
  }
  cursorBack(door);
}

// The cursor is given in screen coordinates: ten letters from column 2 on leave it at 2 + 10 = 12,
// which is column Right.
struct RowCase {
  const char* name;
  std::string keys;
  std::vector<std::string> rows;  // columns Left to Right of rows Top, Top + 1, ...
  std::string log;
  int cursorColumn;
  int cursorRow;
};

// In "hello world" the first ten characters fill the row and d carries "worl" down, so the log
// gets "hello " with its space. Five Backspaces then erase "world" and the sixth only moves up
// behind that space, to column 8, so x makes "hello x" and the cursor ends at 9. A row is logged
// whenever it is left downwards, which is why going back to "abc" and adding d logs both "abc" and
// "abcd".
const RowCase kRowCases[] = {
    {"TenLettersFillARow", "abcdefghij", {"abcdefghij#", "          #"}, "", 12, 2},
    {"TheEleventhLetterStartsTheNextRow", "abcdefghijk", {"abcdefghij#", "k         #"},
     "Sysop : abcdefghij\r\n", 3, 3},
    {"AWordLongerThanARowIsNeverCarried", "abcdefghijklmnopqrstuvwxy",
     {"abcdefghij#", "klmnopqrst#", "uvwxy     #"}, "Sysop : abcdefghij\r\nSysop : klmnopqrst\r\n", 7, 4},
    {"AHalfTypedWordIsCarried", "hello world", {"hello     #", "world     #"}, "Sysop : hello \r\n", 7, 3},
    {"ASpaceAtRightMinusOneEndsTheRow", "abcdefghi x", {"abcdefghi #", "x         #"},
     "Sysop : abcdefghi \r\n", 3, 3},
    {"ASpaceAfterAFullRowIsShownInColumnRight", "abcdefghij x", {"abcdefghij ", "x         #"},
     "Sysop : abcdefghij \r\n", 3, 3},
    {"EnterEndsTheRow", "hi\rthere", {"hi        #", "there     #"}, "Sysop : hi\r\n", 7, 3},
    {"EnterOnAnEmptyRowLogsNothing", "\r\rx", {"          #", "          #", "x         #"}, "", 3, 4},
    {"BackspaceErasesTheLastCharacter", "abc\b", {"ab        #"}, "", 4, 2},
    {"BackspaceAtALeftEdgeGoesToTheEndOfTheRowAbove", "abc\r\b", {"abc       #", "          #"},
     "Sysop : abc\r\n", 5, 2},
    {"ARowLeftTwiceIsLoggedTwice", "abc\r\bd\r", {"abcd      #", "          #"},
     "Sysop : abc\r\nSysop : abcd\r\n", 2, 3},
    {"BackspaceAtTheTopLeftCornerDoesNothing", "\b\bab", {"ab        #"}, "", 4, 2},
    {"BackspacingOverACarriedWordReachesTheRowAbove", "hello world\b\b\b\b\b\bx",
     {"hello x   #", "          #"}, "Sysop : hello \r\n", 9, 2},
};

class RowBreaking : public WindowTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowBreaking, ShowsAndLogsTheRows) {
  const RowCase& c = GetParam();
  inDoor([&](Door& door) {
    markRightColumn(door);
    typeKeys(door, c.keys);
  });
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    const int row = kSysopRect.Top + static_cast<int>(i);
    // Eleven columns are read, one more than the row's text can fill, so that the mark in column
    // Right is compared too.
    EXPECT_EQ(host_.sysopText(kSysopRect.Left, row, 11), c.rows[i]) << "row " << row;
    EXPECT_EQ(host_.callerText(kSysopRect.Left, row, 11), c.rows[i]) << "the caller sees the same, row " << row;
  }
  // The last row is still unfinished in most cases and so is missing from the log: a row gets
  // there only when it ends.
  EXPECT_EQ(logText(), c.log);
  EXPECT_EQ(host_.sysopScreen().cursorColumn(), c.cursorColumn);
  EXPECT_EQ(host_.sysopScreen().cursorRow(), c.cursorRow);
}

INSTANTIATE_TEST_SUITE_P(Window, RowBreaking, ::testing::ValuesIn(kRowCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// keepLines is the setting as configured, keptRows the number of rows that should survive a
// scroll.
struct ScrollCase {
  int keepLines;
  int keptRows;
};

class Scrolling : public WindowTest, public ::testing::WithParamInterface<ScrollCase> {};

// Row i of the ten typed rows: 10 - i copies of letter i, so that a short row
// moved up over a long one must blank the rest.
std::string typedRow(int i) { return std::string(static_cast<std::size_t>(10 - i), static_cast<char>('a' + i)); }

// The text may have ten characters at most: the subtraction is unsigned, so a longer one would ask
// for an enormous string.
std::string padded(const std::string& text) { return text + std::string(10 - text.size(), ' '); }

TEST_P(Scrolling, KeepsTheLastRowsAtTheTop) {
  const ScrollCase& c = GetParam();
  inDoor([&](Door& door) {
    door.config.KeepLines = static_cast<std::int16_t>(c.keepLines);
    ResetWindows(door);
    // The ten rows fill the window exactly, so the Enter after the tenth is the one that scrolls,
    // and "xx" goes to the first row below those kept.
    for (int i = 0; i < 10; ++i) typeKeys(door, typedRow(i) + "\r");
    typeKeys(door, "xx");
  });
  std::vector<std::string> expected;
  // Takes the last keptRows of the ten typed rows in their old order. With 3 kept these are rows
  // 7, 8 and 9, "hhh", "ii" and "j", followed by "xx".
  for (int i = 0; i < c.keptRows; ++i) expected.push_back(padded(typedRow(10 - c.keptRows + i)));
  expected.push_back(padded("xx"));
  while (expected.size() < 10) expected.push_back(padded(""));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sysopRow(kSysopRect.Top + i), expected[static_cast<std::size_t>(i)]) << i;

  std::string log;
  for (int i = 0; i < 10; ++i) log += "Sysop : " + typedRow(i) + "\r\n";
  EXPECT_EQ(logText(), log) << "a scroll logs nothing again";
}

// A negative setting counts from the window's ten rows: -2 keeps 8 and -9 keeps 1. Settings that
// do not fit, such as 30, or -12 with its 10 - 12 = -2, keep 9, which leaves one row free to type
// in.
INSTANTIATE_TEST_SUITE_P(Window, Scrolling,
                         ::testing::Values(ScrollCase{3, 3}, ScrollCase{0, 0}, ScrollCase{-2, 8},
                                           ScrollCase{-12, 9}, ScrollCase{30, 9}, ScrollCase{9, 9},
                                           ScrollCase{-9, 1}),
                         [](const auto& testCase) {
                           // Test names may not contain a minus sign, so -2 becomes
                           // "Minus2KeepLines".
                           const int v = testCase.param.keepLines;
                           return (v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v)) + "KeepLines";
                         });

TEST_F(WindowTest, AScrollRedrawsTheKeptRowsInTheCurrentMode) {
  inDoor([&](Door& door) {
    // Nine finished rows and a tenth without its Enter bring the window to the edge of a scroll
    // while all of it is still in Normal colours.
    for (int i = 0; i < 9; ++i) typeKeys(door, "Abc\r");
    typeKeys(door, "Abc");
    door.chat.ColorMode = 2;  // Fade: the kept rows come back in fade colours
    typeKeys(door, "\r");
  });
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(sysopRow(row), padded("Abc"));
    // In Normal mode A was 0x0F and both b and c were 0x07. The values 8, 7, 15 are the first
    // three steps of palette 0, so the cells must have been coloured anew and not copied.
    EXPECT_EQ(sysopAttribute(2, row), 0x08);
    EXPECT_EQ(sysopAttribute(3, row), 0x07);
    EXPECT_EQ(sysopAttribute(4, row), 0x0F);
  }
  EXPECT_EQ(sysopRow(5), padded(""));
  // KeepLines is 3 here, so the kept rows take 2 to 4 and typing goes on in row 5.
  EXPECT_EQ(host_.sysopScreen().cursorRow(), 5);
}

TEST_F(WindowTest, AWordStopsGrowingAtEightyCharactersButIsShown) {
  inDoor([&](Door& door) {
    std::string letters;
    // A hundred letters fill the ten rows of ten without scrolling. Row 11 shows letters 90 to 99,
    // and as 90 mod 26 = 12 it begins with m, well past the 80 that the word holds.
    for (int i = 0; i < 100; ++i) letters.push_back(static_cast<char>('a' + i % 26));
    typeKeys(door, letters);
    EXPECT_EQ(currentWindow(door).Word, letters.substr(0, 80));
  });
  EXPECT_EQ(sysopRow(2), "abcdefghij");
  EXPECT_EQ(sysopRow(11), "mnopqrstuv");
}

TEST_F(WindowTest, ElizaCollectsAtMostThreeHundredCharacters) {
  inDoor([&](Door& door) {
    door.chat.ElizaMode = true;
    door.windows.CurrentWindow = 1;
    // This types 400 characters, a hundred more than are kept. The beginning stays and the later
    // ones are dropped, as the check of the first nine characters shows.
    for (int i = 0; i < 100; ++i) typeKeys(door, "abc ");
    EXPECT_EQ(door.windows.ElizaInput.size(), 300u);
    EXPECT_EQ(door.windows.ElizaInput.substr(0, 9), " abc abc ");
  });
}

TEST_F(WindowTest, BackspaceShortensElizaInputEvenAtTheTopLeftCorner) {
  inDoor([&](Door& door) {
    door.chat.ElizaMode = true;
    door.windows.CurrentWindow = 1;
    typeKeys(door, "ab\b");
    EXPECT_EQ(door.windows.ElizaInput, " a");
    // The first Backspace erases the a and leaves " ". The second finds the cursor at the corner
    // with nothing to erase on the screen, but still takes the leading space away. One more on the
    // empty input must change nothing.
    typeKeys(door, "\b\b");
    EXPECT_EQ(door.windows.ElizaInput, "") << "the second one only at the corner";
    typeKeys(door, "\b");
    EXPECT_EQ(door.windows.ElizaInput, "");
  });
  EXPECT_EQ(host_.sysopText(kCallerRect.Left, 2, 10), padded(""));
}

// Eliza switched on in mid-line hears the whole line: the caller's window is
// collected whether or not she listens, the sysop's never.
TEST_F(WindowTest, ElizaInputCollectsTheCallersWindowOnlyWhetherElizaListensOrNot) {
  inDoor([&](Door& door) {
    typeKeys(door, "ab");
    door.windows.CurrentWindow = 1;
    typeKeys(door, "cd");
    EXPECT_EQ(door.windows.ElizaInput, " cd") << "Eliza is off";
    door.chat.ElizaMode = true;
    door.windows.CurrentWindow = 0;
    typeKeys(door, "ef\r");
    EXPECT_EQ(door.windows.ElizaInput, " cd") << "the sysop's window, its Enter included";
    door.windows.CurrentWindow = 1;
    // Enter in the caller's window hands back the collected line with a space added at its end, so
    // the last word is enclosed by spaces like the others, and the collection starts again from a
    // single space.
    EXPECT_EQ(TypeEnter(door), " cd ");
    EXPECT_EQ(door.windows.ElizaInput, " ");
  });
}

// Rectangles a broken chatter file may hold: the engine stays inside its rows.
const ChatterRect kBadRects[] = {
    {0, 0, 0, 0}, {10, 5, 5, 9}, {2, 20, 12, 40}, {2, 30, 12, 20}, {255, 255, 255, 255}, {1, 1, 255, 255},
};

class BadRectangle : public WindowTest, public ::testing::WithParamInterface<ChatterRect> {};

TEST_P(BadRectangle, NeverOverflowsTheEngine) {
  inDoor([&](Door& door) {
    // Both windows get the bad rectangle, and they have to be reset afterwards because inDoor
    // placed the cursors for the good ones.
    door.chatter.Window = {GetParam(), GetParam()};
    ResetWindows(door);
    for (std::uint8_t window = 0; window < 2; ++window) {
      door.windows.CurrentWindow = window;
      // The keys push against each limit in turn: 120 letters exceed the longest word, 30 lines
      // exceed the 25 rows of the tallest window, and the runs of Backspaces and spaces work
      // across row edges and the top left corner.
      typeKeys(door, std::string(120, 'w'));
      for (int i = 0; i < 30; ++i) typeKeys(door, "ab cd ef\r");
      typeKeys(door, std::string(50, '\b') + std::string(85, 'x') + std::string(90, ' '));
      for (int i = 0; i < 100; ++i) typeKeys(door, "\b ");
      ScrollWindow(door);
      ClearWindow(door);
      typeKeys(door, "end");
      const ChatWindow& w = currentWindow(door);
      EXPECT_LE(w.Word.size(), kWordCapacity);
      // A cursor row outside the screen would also be a bad index into RowText, so it is held to 1
      // to kScreenRows even for a rectangle of zeros.
      EXPECT_GE(w.CursorRow, 1);
      EXPECT_LE(w.CursorRow, kScreenRows);
      for (const std::string& row : w.RowText) EXPECT_LE(row.size(), kRowCapacity);
    }
  });
  const std::string log = logText();
  // Walks the log line by line: end is set in the condition before it is used, and start then
  // skips the two bytes of the line end.
  for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    // The 8 is the length of the name in front, "Sysop : " or "User  : ".
    EXPECT_LE(end - start, 8 + kRowCapacity) << "log lines are rows of at most 80";
  }
}

INSTANTIATE_TEST_SUITE_P(Window, BadRectangle, ::testing::ValuesIn(kBadRects));

TEST(WindowRect, HoldsABadRectangleInsideTheBuffers) {
  struct Case {
    ChatterRect file;
    ChatterRect used;
  };
  // Left and Top are brought into 1 to 80 and 1 to 25, Right is raised to Left at least, and
  // Bottom lies between Top and 25. So Top 30 with Bottom 20 becomes 25 and 25. Right may be at
  // most Left + 79, which turns 81 into 80 when Left is 1 but allows 159 when Left is 80.
  const Case cases[] = {
      {{2, 2, 12, 11}, {2, 2, 12, 11}},       {{0, 0, 0, 0}, {1, 1, 1, 1}},
      {{10, 5, 5, 9}, {10, 5, 10, 9}},        {{2, 20, 12, 40}, {2, 20, 12, 25}},
      {{2, 30, 12, 20}, {2, 25, 12, 25}},     {{255, 255, 255, 255}, {80, 25, 159, 25}},
      {{1, 1, 255, 255}, {1, 1, 80, 25}},     {{1, 1, 81, 24}, {1, 1, 80, 24}},
  };
  for (const Case& c : cases) {
    VirtualHost host;
    host.run([&](Host& bound, const std::vector<std::string>&) {
      Door door(bound, host.environment());
      door.chatter.Window = {c.file, c.file};
      const ChatterRect used = windowRect(door, 1);
      EXPECT_EQ(used.Left, c.used.Left);
      EXPECT_EQ(used.Top, c.used.Top);
      EXPECT_EQ(used.Right, c.used.Right);
      EXPECT_EQ(used.Bottom, c.used.Bottom);
      return 0;
    });
  }
}

}  // namespace
}  // namespace lorvex::testing
