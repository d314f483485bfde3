// LORVEX.BCF: the bytes written at every offset, and when the image is used.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "ansi/cp437.h"
#include "tests/door_state/door_config_fixture.h"

namespace lorvex::test {
namespace {

using namespace lorvex::ansi::literals;

// The colours fill offsets 416 to 447, four bytes to a palette, with the values of
// fadeColorLines(): [7][3] lands at 416 + 28 + 3 = 447 as 116. The same image is returned, so that
// further calls can be chained.
ImageBytes& withFadeColors(ImageBytes& image) {
  for (std::size_t i = 0; i < 8; ++i) {
    for (std::size_t j = 0; j < 4; ++j) image.byte(416 + 4 * i + j, static_cast<std::uint8_t>(16 * i + j + 1));
  }
  return image;
}

TEST(DoorConfigImage, FullIniIsStoredByteForByte) {
  VirtualHost host;
  // The switches appear bare, with an empty value and with Yes or Off, because their presence
  // alone counts: "Logging = Off" is stored as 1. AltCharSet works the other way round and is
  // stored as 0 when present.
  writeIni(host,
           "; Lorvex settings\r\n"
           "NumChatters = 7\r\n"
           "FreezeTime = Yes\r\n"
           "LorvexPath = /srv/bbs/lorvex/\r\n"
           "ColorMode = 2\r\n"
           "DefaultChatter = 3\r\n"
           "FadeRange = 5\r\n"
           "AddAbbrevLevel = 1000\r\n"
           "RandomChatter\r\n"
           "Logging = Off\r\n"
           "AltUpperCase = ZYXWVUTSRQPONMLKJIHGFEDCBA0123\r\n" +
               "AltLowerCase = äbçdéfghïjklmñöpqrstüvwxyz\r\n"_cp437 +
               "AltCharSet\r\n"
               "Sysop_CTRL-G\r\n"
               "User_CTRL-G =\r\n"
               "ElizaTypeRate = 300\r\n"
               "ElizaErrorRate = 12\r\n"
               "StartUpLine\r\n"
               "EnterPEX = MYPAUSE\r\n"
               "MaftDelay = 1234567\r\n"
               "UserESC\r\n"
               "ElizaESC\r\n"
               "UserTypingMode\r\n"
               "SysopAlias = Night Owl\r\n"
               "KeepLines = 5\r\n"
               "DefaultStatLine = 9\r\n"
               "CustomStatLine = Lorvex @X1Echat@X07 on the board\r\n"
               "StatNormalColor = 31\r\n"
               "StatHighColor = 30\r\n"
               "StatElizaColor = 78\r\n"
               "StatLoggingColor = 79\r\n"
               "StatMonologueColor = 206\r\n" +
               fadeColorLines() + "CTRL-E_Eliza = 4\r\n");

  ASSERT_TRUE(loadConfig(host).loaded);

  ImageBytes expected;
  // The image starts with the marker byte 0x15, then the INI's date and time words, low byte
  // first: 0x586F is stored as 6F 58.
  expected.byte(0, 0x15).word(1, kIniDateWord).word(3, kIniTimeWord);
  expected.text(5, "/srv/bbs/lorvex/").byte(133, 7).byte(134, 1).byte(135, 2).byte(136, 3).byte(137, 5);
  expected.word(138, 1000).byte(140, 1).byte(141, 1);
  // AltUpperCase has 30 characters in the INI, but 26 fit before the lower-case table at 168, so
  // "0123" is dropped. The _cp437 literal keeps each accented letter to one byte; two-byte UTF-8
  // letters would shift the rest of the table.
  expected.text(142, "ZYXWVUTSRQPONMLKJIHGFEDCBA").text(168, "äbçdéfghïjklmñöpqrstüvwxyz"_cp437);
  expected.byte(194, 0).byte(195, 1).byte(196, 1).word(197, 300).word(199, 12).byte(201, 1);
  // MaftDelay 1234567 is 0x12D687, and the word field keeps the low 16 bits, 0xD687.
  expected.text(202, "MYPAUSE").word(330, 0xD687).byte(332, 1).byte(333, 1).byte(334, 4);
  // The status colours are stored in another order than the INI lists them: logging 79, Eliza 78,
  // normal 31, high 30, monologue 206.
  expected.byte(335, 79).byte(336, 78).byte(337, 31).byte(338, 30).byte(339, 206).byte(340, 9);
  expected.text(341, "Lorvex @X1Echat@X07 on the board");
  withFadeColors(expected).text(448, "Night Owl").word(474, 5).byte(476, 1);
  expectSameImage(host.readHomeFile("LORVEX.BCF"), expected.bytes());
}

TEST(DoorConfigImage, MissingOptionalKeysStoreTheirDefaults) {
  VirtualHost host;
  // The required keys are also accepted without an equals sign, in lower case, without spaces and
  // on a last line that has no line end.
  std::string ini = "NumChatters 2\n" + fadeColorLines() + "ctrl-e_eliza=1";
  writeIni(host, ini);

  ASSERT_TRUE(loadConfig(host).loaded);

  ImageBytes expected;
  expected.byte(0, 0x15).word(1, kIniDateWord).word(3, kIniTimeWord);
  expected.byte(133, 2).byte(136, 1);  // LorvexPath stays empty: the home, found at each start
  // AltCharSet is the switch whose absence stores 1. The switches that store 1 when present need
  // no entry here, because their zero is already in the blank image.
  expected.text(142, "ABCDEFGHIJKLMNOPQRSTUVWXYZ").text(168, "abcdefghijklmnopqrstuvwxyz").byte(194, 1);
  expected.word(197, 200).word(199, 35).word(330, 30).byte(334, 1);
  expected.byte(335, 0xDD).byte(336, 0xDE).byte(337, 0x5F).byte(338, 0x5B).byte(339, 0xDA);
  withFadeColors(expected).word(474, 3);
  expectSameImage(host.readHomeFile("LORVEX.BCF"), expected.bytes());
}

// The first load parses an INI with NumChatters 3 and writes the image. Then
// the INI says 5 and gets the case's time, and the image may be damaged: the
// second load shows whether the image (3) or the INI (5) was used.
struct StaleCase {
  const char* name;
  std::time_t iniMoment;
  // Runs between the two loads, when the first image exists. Null leaves that image as it is.
  std::function<void(VirtualHost&)> damageImage;
  int numChatters;
};

void PrintTo(const StaleCase& tested, std::ostream* out) { *out << tested.name; }

// A length of 0 leaves an empty file, which is a different case from a missing one. A length
// beyond the end keeps the whole image.
void cutImage(VirtualHost& host, std::size_t length) {
  host.writeHomeFile("LORVEX.BCF", host.readHomeFile("LORVEX.BCF").substr(0, length));
}

class DoorConfigStale : public testing::TestWithParam<StaleCase> {};

TEST_P(DoorConfigStale, UsesTheImageOnlyWhileItIsCurrent) {
  VirtualHost host;
  writeIni(host, "NumChatters = 3\n" + fadeColorLines() + "CTRL-E_Eliza = 1\n");
  ASSERT_EQ(loadConfig(host).config.NumChatters, 3);
  // The new NumChatters is the only difference in the text, so the number loaded next tells which
  // file it came from.
  writeIni(host, "NumChatters = 5\n" + fadeColorLines() + "CTRL-E_Eliza = 1\n", GetParam().iniMoment);
  if (GetParam().damageImage) GetParam().damageImage(host);

  const LoadResult second = loadConfig(host);

  ASSERT_TRUE(second.loaded);
  EXPECT_EQ(second.config.NumChatters, GetParam().numChatters);
  const std::string image = host.readHomeFile("LORVEX.BCF");
  // These checks hold in both outcomes. When the INI was read again, they also show that a cut,
  // empty, missing or wrongly marked image was replaced by a complete one.
  ASSERT_EQ(image.size(), 477u);
  EXPECT_EQ(image[0], '\x15');
  EXPECT_EQ(image[133], static_cast<char>(GetParam().numChatters)) << "the image holds what was used";
}

constexpr std::time_t kDay = 24 * 60 * 60;

// The image is used while the INI's DOS time is not later than the stored one. NextDayEarlierHour
// is 08:45:36 on the following day: its time word is smaller but its date word is larger, so the
// date has to be compared first. The cases with a damaged image give the INI an older time, so
// that the time alone would favour the image and just the damage can lead to 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoorConfigStale,
    testing::Values(
        StaleCase{"SameMoment", kIniMoment, nullptr, 3},
        // DOS keeps seconds in steps of two: 13:45:37 is the same time word as 13:45:36.
        StaleCase{"OneSecondLaterSameTimeWord", kIniMoment + 1, nullptr, 3},
        StaleCase{"TwoSecondsLater", kIniMoment + 2, nullptr, 5},
        StaleCase{"OneMinuteEarlier", kIniMoment - 60, nullptr, 3},
        StaleCase{"NextDayEarlierHour", kIniMoment + kDay - 5 * 3600, nullptr, 5},
        StaleCase{"OlderFromBackup", kIniMoment - kDay, nullptr, 3},
        StaleCase{"OlderButMarkerBroken", kIniMoment - kDay,
                  [](VirtualHost& host) {
                    std::string image = host.readHomeFile("LORVEX.BCF");
                    // The other 476 bytes stay valid, so the marker alone makes the door refuse
                    // this image.
                    image[0] = '\x14';
                    host.writeHomeFile("LORVEX.BCF", image);
                  },
                  5},
        StaleCase{"OlderButImageMissing", kIniMoment - kDay,
                  [](VirtualHost& host) { std::filesystem::remove(host.homeDir() / "LORVEX.BCF"); }, 5},
        StaleCase{"OlderButImageEmpty", kIniMoment - kDay, [](VirtualHost& host) { cutImage(host, 0); }, 5},
        StaleCase{"OlderButImageCut", kIniMoment - kDay, [](VirtualHost& host) { cutImage(host, 200); }, 5},
        StaleCase{"OlderButImageRandomBytes", kIniMoment - kDay,
                  [](VirtualHost& host) {
                    // The fixed seed gives the same bytes on every run.
                    std::mt19937 random(7);
                    std::string image(477, '\0');
                    for (char& byte : image) byte = static_cast<char>(random() & 0xFF);
                    // The first byte is set so that the random data cannot happen to start with
                    // the valid marker 0x15.
                    image[0] = '\x00';
                    host.writeHomeFile("LORVEX.BCF", image);
                  },
                  5}),
    caseName<StaleCase>);

// Another node's door started a second after the sysop saved LORVEX.INI, and
// the sysop saved it again straight after: both saves have the same DOS time.
TEST(DoorConfigImage, AnIniSavedAgainWithinTheTwoSecondsOfADoorStartIsReadAgain) {
  VirtualHost host;
  // The clock says 13:45:37 and the INI 13:45:36. Both seconds halve to 18, so the INI could still
  // change without its DOS time changing, and this load must not leave an image behind.
  host.setWallClock(kIniMoment + 1);
  writeIni(host, "NumChatters = 3\n" + fadeColorLines() + "CTRL-E_Eliza = 1\n");
  ASSERT_EQ(loadConfig(host).config.NumChatters, 3);
  // The second save is at 13:45:37 and still has the time word 0x6DB2. An image from the first
  // load would look current and give 3.
  writeIni(host, "NumChatters = 5\n" + fadeColorLines() + "CTRL-E_Eliza = 1\n", kIniMoment + 1);

  EXPECT_EQ(loadConfig(host).config.NumChatters, 5);
  // A minute later the INI's two seconds are over: the next load writes the image, and the one
  // after it can use it.
  host.setWallClock(kIniMoment + 60);
  EXPECT_EQ(loadConfig(host).config.NumChatters, 5);
  EXPECT_EQ(loadConfig(host).config.NumChatters, 5) << "read from the image made once the INI's time had passed";
  EXPECT_EQ(host.readHomeFile("LORVEX.BCF").substr(133, 1), "\x05");
}

struct ImageMomentCase {
  const char* name;
  std::time_t doorStart;  // the INI was saved at kIniMoment
  bool imageWritten;
};

void PrintTo(const ImageMomentCase& tested, std::ostream* out) { *out << tested.name; }

class DoorConfigImageMoment : public testing::TestWithParam<ImageMomentCase> {};

// An image written during the INI's own two seconds could not be told from one made before a
// second save, so it has to wait for the next DOS time step.
TEST_P(DoorConfigImageMoment, IsWrittenOnlyOnceTheInisTwoSecondsArePast) {
  VirtualHost host;
  // Set before the load, because the clock at door start decides whether an image is written.
  host.setWallClock(GetParam().doorStart);
  writeIni(host, requiredKeys());

  ASSERT_TRUE(loadConfig(host).loaded);

  EXPECT_EQ(std::filesystem::exists(host.homeDir() / "LORVEX.BCF"), GetParam().imageWritten);
}

// The seconds 36 and 37 share one DOS step, and 38 begins the next, which is why the result
// changes at kIniMoment + 2. If the clock is behind the INI's time, that step is not past either,
// and no image is written.
INSTANTIATE_TEST_SUITE_P(Cases, DoorConfigImageMoment,
                         testing::Values(ImageMomentCase{"SameSecond", kIniMoment, false},
                                         ImageMomentCase{"SameTwoSeconds", kIniMoment + 1, false},
                                         ImageMomentCase{"NextTwoSeconds", kIniMoment + 2, true},
                                         ImageMomentCase{"NextDay", kIniMoment + kDay, true},
                                         // A clock behind the file's (a share's clock ahead of ours).
                                         ImageMomentCase{"IniAheadOfTheClock", kIniMoment - 60, false}),
                         caseName<ImageMomentCase>);

TEST(DoorConfigImage, AnImageThatCannotBeWrittenLeavesTheOldOneAndTheDoorGoesOn) {
  VirtualHost host;
  writeIni(host, requiredKeys());
  // A directory in the image's place: the new image cannot be renamed over it.
  std::filesystem::create_directory(host.homeDir() / "LORVEX.BCF");

  const LoadResult result = loadConfig(host);

  // The settings come from the parsed INI, so failing to store the image does not make the load
  // fail.
  EXPECT_TRUE(result.loaded);
  EXPECT_EQ(result.config.NumChatters, 2);
  EXPECT_TRUE(std::filesystem::is_directory(host.homeDir() / "LORVEX.BCF"));
  std::vector<std::string> files;
  // A temporary file left behind by the failed rename would appear here as a third name, whatever
  // it is called.
  for (const auto& entry : std::filesystem::directory_iterator(host.homeDir())) {
    files.push_back(entry.path().filename().string());
  }
  // A directory iterator returns its entries in no fixed order.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"LORVEX.BCF", "LORVEX.INI"})) << "no temporary file is left";
}

}  // namespace
}  // namespace lorvex::test
