/*
 * Checks INI lookup at two levels: findIniKey on text in memory, and IniFiles::readKey on real
 * files with a caller's buffer. The table runs each form of line through the first and compares
 * both the found flag and the value. The file tests borrow a VirtualHost for its home directory,
 * write LORVEX.INI there and read it through one IniFiles object. That object keeps text between
 * calls, so the second of them changes, replaces and removes the file between reads.
 */
#include "bbshost/core/ini_lookup.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "bbshost/core/ini_files.h"
#include "bbshost/virtual/virtual_host.h"

namespace lorvex {
namespace {

struct IniCase {
  std::string name;
  std::string text;
  std::string key;
  std::size_t maxLength;
  bool present;
  // Compared only when present is true.
  std::string value;
};

const std::string kLongLine(10 * 1024 * 1024, 'x');

class IniLookup : public testing::TestWithParam<IniCase> {};

TEST_P(IniLookup, FindsTheValueAsWritten) {
  const IniCase& c = GetParam();
  // The starting text exposes a lookup that reports a key but writes no value, as a key standing
  // alone must yield an empty string.
  std::string value = "untouched";
  ASSERT_EQ(findIniKey(c.text, c.key, value, c.maxLength), c.present);
  if (c.present) {
    EXPECT_EQ(value, c.value);
  }
}

// The limit cuts the value and not the search: abcdef with limit 3 gives abc, and with limit 0 the
// key is still found with an empty value. An empty key matches nothing, even a line that starts
// with the equals sign. The long cases put 10 MiB before the key or in its value.
INSTANTIATE_TEST_SUITE_P(
    Forms, IniLookup,
    testing::Values(
        IniCase{"equals", "Logging = yes\n", "Logging", 80, true, "yes"},
        IniCase{"blank", "NumChatters 3\n", "NumChatters", 80, true, "3"},
        IniCase{"alone", "AltCharSet\n", "AltCharSet", 80, true, ""},
        IniCase{"afterByteOrderMark", "\xEF\xBB\xBFNumChatters = 3\n", "NumChatters", 80, true, "3"},
        IniCase{"equalsAlone", "AltCharSet =\n", "AltCharSet", 80, true, ""},
        IniCase{"noBlanks", "Speed=5", "Speed", 80, true, "5"},
        IniCase{"caseOfKey", "lorvexpath = /bbs/\n", "LorvexPath", 80, true, "/bbs/"},
        IniCase{"comment", "  ; Logging = no\nLogging = yes\n", "Logging", 80, true, "yes"},
        IniCase{"commentOnly", "; Logging\n", "Logging", 80, false, ""},
        IniCase{"trimmed", "Text = \t two words \t\r\n", "Text", 80, true, "two words"},
        IniCase{"crlf", "A = 1\r\nB = 2\r\n", "B", 80, true, "2"},
        IniCase{"missing", "Other = 1\n", "Logging", 80, false, ""},
        IniCase{"prefixIsNotTheKey", "Logging2 = 1\n", "Logging", 80, false, ""},
        IniCase{"firstWins", "Key = first\nKey = second\n", "Key", 80, true, "first"},
        IniCase{"cut", "Key = abcdef\n", "Key", 3, true, "abc"},
        IniCase{"cutToNothing", "Key = abcdef\n", "Key", 0, true, ""},
        IniCase{"brackets", "FadeColor[3][1] = 4\n", "fadecolor[3][1]", 80, true, "4"},
        IniCase{"dashes", "CTRL-E_Eliza\n", "CTRL-E_Eliza", 80, true, ""},
        IniCase{"emptyKey", "= 5\n", "", 80, false, ""},
        IniCase{"afterLongLine", kLongLine + "\nKey = ok\n", "Key", 80, true, "ok"},
        IniCase{"longValue", "Key = " + kLongLine, "Key", 80, true, std::string(80, 'x')}),
    [](const testing::TestParamInfo<IniCase>& param) { return param.param.name; });

TEST(ReadIniKey, WritesNothingPastTheBuffer) {
  const VirtualHost host;  // for its temporary directory
  host.writeHomeFile("LORVEX.INI", "Name = abcdefghij\r\n");
  const std::string path = (host.homeDir() / "LORVEX.INI").string();
  std::array<char, 8> buffer{};
  buffer.fill('#');
  bbshost::IniFiles files;
  // The limit excludes the terminator, so a buffer needs one byte more: limit 4 writes abcd at 0
  // to 3 and NUL at 4, leaving the marks at 5 to 7.
  ASSERT_TRUE(files.readKey(path, "NAME", buffer.data(), 4));
  EXPECT_STREQ(buffer.data(), "abcd");
  EXPECT_EQ(std::string(buffer.data() + 5, 3), "###");
  EXPECT_FALSE(files.readKey(path, "Missing", buffer.data(), 4));
  EXPECT_FALSE(files.readKey(path + ".none", "NAME", buffer.data(), 4));
}

// The text is kept between keys, but never past a change of the file.
TEST(ReadIniKey, AFileThatChangedIsReadAgain) {
  const VirtualHost host;
  const std::string path = (host.homeDir() / "LORVEX.INI").string();
  // One object must serve all the reads below; a fresh one would have no kept text to go stale.
  bbshost::IniFiles files;
  std::array<char, 16> buffer{};
  const auto value = [&](const char* key) {
    return files.readKey(path, key, buffer.data(), 15) ? std::string(buffer.data()) : std::string("(none)");
  };
  host.writeHomeFile("LORVEX.INI", "Logging\r\nNumChatters = 3\r\n");
  EXPECT_EQ(value("NumChatters"), "3");
  host.writeHomeFile("LORVEX.INI", "NumChatters = 12\r\n");
  EXPECT_EQ(value("NumChatters"), "12");
  // Logging stood in the first text only, so finding it now would mean old text was searched.
  EXPECT_EQ(value("Logging"), "(none)");
  // Replaced by another file of the same size, as an editor saving by rename does.
  host.writeHomeFile("LORVEX.NEW", "NumChatters = 47\r\n");
  // Both texts are 18 bytes long, so the size alone cannot reveal the change.
  std::filesystem::rename(host.homeDir() / "LORVEX.NEW", path);
  EXPECT_EQ(value("NumChatters"), "47");
  std::filesystem::remove(path);
  EXPECT_EQ(value("NumChatters"), "(none)");
}

}  // namespace
}  // namespace lorvex
