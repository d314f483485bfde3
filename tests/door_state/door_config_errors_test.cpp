// What the sysop and the caller see when the settings cannot be loaded, and
// which key stops the reading.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/host.h"
#include "tests/door_state/door_config_fixture.h"

namespace lorvex::test {
namespace {

// On the error screens this text comes last and has no padding to 80 columns, so the comparison
// stops right after [ENTER] and leaves the rest of the row unchecked.
const char* const kConfigError = "Configuration error (LORVEX.INI)  -  Hit [ENTER]";

// Every key in the order the door reads it.
const std::vector<std::string> kKeyOrder = {
    "NumChatters", "FreezeTime", "LorvexPath", "ColorMode", "DefaultChatter", "FadeRange", "AddAbbrevLevel",
    "RandomChatter", "Logging", "AltUpperCase", "AltLowerCase", "AltCharSet", "Sysop_CTRL-G", "User_CTRL-G",
    "ElizaTypeRate", "ElizaErrorRate", "StartUpLine", "EnterPEX", "MaftDelay", "UserESC", "ElizaESC",
    "UserTypingMode", "SysopAlias", "KeepLines", "DefaultStatLine", "CustomStatLine", "StatNormalColor",
    "StatHighColor", "StatElizaColor", "StatLoggingColor", "StatMonologueColor",
    "FadeColor[0][0]", "FadeColor[0][1]", "FadeColor[0][2]", "FadeColor[0][3]",
    "FadeColor[1][0]", "FadeColor[1][1]", "FadeColor[1][2]", "FadeColor[1][3]",
    "FadeColor[2][0]", "FadeColor[2][1]", "FadeColor[2][2]", "FadeColor[2][3]",
    "FadeColor[3][0]", "FadeColor[3][1]", "FadeColor[3][2]", "FadeColor[3][3]",
    "FadeColor[4][0]", "FadeColor[4][1]", "FadeColor[4][2]", "FadeColor[4][3]",
    "FadeColor[5][0]", "FadeColor[5][1]", "FadeColor[5][2]", "FadeColor[5][3]",
    "FadeColor[6][0]", "FadeColor[6][1]", "FadeColor[6][2]", "FadeColor[6][3]",
    "FadeColor[7][0]", "FadeColor[7][1]", "FadeColor[7][2]", "FadeColor[7][3]",
    "CTRL-E_Eliza"};

// The range includes last itself, because a missing key is still asked for before the reading
// stops. last must be in kKeyOrder: for an unknown name find gives end(), and end + 1 would lie
// outside the vector.
std::vector<std::string> keysUpTo(const std::string& last) {
  const auto end = std::find(kKeyOrder.begin(), kKeyOrder.end(), last);
  return {kKeyOrder.begin(), end + 1};
}

// requiredKeys() without the line that names key.
std::string withoutKey(const std::string& key) {
  // The key must be in requiredKeys(). An optional key such as "Logging" would not be found, and
  // erase would throw std::out_of_range. Erasing up to and including the line feed takes the
  // carriage return too, so no blank line is left behind.
  std::string ini = requiredKeys();
  const std::size_t start = ini.find(key + " =");
  ini.erase(start, ini.find('\n', start) + 1 - start);
  return ini;
}

// The host's table with HostReadIniKey recording each key it is asked for.
class KeySpy {
 public:
  // The copied table passes this object as its host, which is how the captureless callbacks get
  // back to the spy. A copy of a KeySpy would still point at the original object, so use it where
  // it was made.
  explicit KeySpy(VirtualHost& host) : inner_(host.api()), table_(host.api()) {
    table_.host = this;
    // The key is recorded before the lookup, so a key that turns out to be missing is still the
    // last one in the list. The real function is then called with its own host pointer, not with
    // the spy.
    table_.HostReadIniKey = [](void* self, const char* file, const char* key, char* buffer, int maxLength) {
      auto& spy = *static_cast<KeySpy*>(self);
      spy.keys_.emplace_back(key);
      return spy.inner_.HostReadIniKey(spy.inner_.host, file, key, buffer, maxLength);
    };
    // With the host pointer replaced, a table entry that is not forwarded would receive a KeySpy
    // where it expects its own host. If ParseIni comes to use another operation, that one needs a
    // forwarder here as well.
    table_.HostPrint = [](void* self, const char* text) {
      const auto& spy = *static_cast<const KeySpy*>(self);
      spy.inner_.HostPrint(spy.inner_.host, text);
    };
  }

  // The keys ParseIni asks for, in order; ParseIni needs no other operation.
  std::vector<std::string> keysRead(VirtualHost& host) {
    // The result of ParseIni is ignored, since the callers compare just the keys. keys_ is not
    // cleared between calls, so a second call on the same spy would return both lists joined.
    Host bound(table_);
    DoorConfig config{};
    ParseIni(bound, (host.homeDir() / "LORVEX.INI").string(), config);
    return keys_;
  }

 private:
  const LorvexHostApi& inner_;
  LorvexHostApi table_;
  std::vector<std::string> keys_;
};

struct ErrorCase {
  const char* name;
  std::string ini;
  std::string shown;  // on both screens, from row 1 on
  // The missing key itself, not the last one that was found.
  std::string lastKeyRead;
};

void PrintTo(const ErrorCase& tested, std::ostream* out) { *out << tested.name; }

class DoorConfigError : public testing::TestWithParam<ErrorCase> {};

// The old image is a marker text: a failed load must neither replace nor remove it. One Enter is
// scripted, so the two script checks together show that the door waits exactly once.
TEST_P(DoorConfigError, ShowsItsMessageWaitsForEnterAndKeepsTheOldImage) {
  VirtualHost host;
  host.writeHomeFile("LORVEX.BCF", "an old image");
  writeIni(host, GetParam().ini);
  host.callerTypes("\r");

  EXPECT_FALSE(loadConfig(host).loaded);

  const std::string shown = GetParam().shown;
  // Rows are joined without separators, so the expected text must be built from full 80-column
  // rows to line up. Whatever follows it on the screen is not compared.
  EXPECT_EQ(screenText(host.sysopScreen()).substr(0, shown.size()), shown);
  EXPECT_EQ(screenText(host.callerScreen()).substr(0, shown.size()), shown);
  EXPECT_TRUE(host.scriptEmpty()) << "the Enter was taken";
  EXPECT_FALSE(host.scriptExhausted()) << "and nothing more was waited for";
  EXPECT_EQ(host.readHomeFile("LORVEX.BCF"), "an old image");
  EXPECT_TRUE(host.hostLog().empty());
}

// This calls ParseIni directly through the spy, without the door around it, so no Enter has to be
// scripted.
TEST_P(DoorConfigError, StopsReadingAtTheMissingKey) {
  VirtualHost host;
  writeIni(host, GetParam().ini);
  EXPECT_EQ(KeySpy(host).keysRead(host), keysUpTo(GetParam().lastKeyRead));
}

// Pads to the screen's width of 80. A longer text would be cut, so this suits single-row messages.
std::string rowOf(std::string text) {
  text.resize(80, ' ');
  return text;
}

// NumChatters and CTRL-E_Eliza have a message of their own, shown on row 2 with the configuration
// error on row 3. A missing fade colour gives just the configuration error, on row 1. In
// FadeColorAndCtrlEEliza both kinds are missing, but reading ends at FadeColor[0][2], so the
// CTRL-E_Eliza message does not appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoorConfigError,
    testing::Values(
        // The message of the missing key, then the configuration error on a
        // line of its own.
        ErrorCase{"NumChatters", withoutKey("NumChatters"),
                  rowOf("") + rowOf(" *ERROR* : NumChatters parameter missing in LORVEX.INI !") + kConfigError,
                  "NumChatters"},
        ErrorCase{"CtrlEEliza", withoutKey("CTRL-E_Eliza"),
                  rowOf("") + rowOf(" *ERROR* : CTRL-E_Eliza parameter missing in LORVEX.INI !") + kConfigError,
                  "CTRL-E_Eliza"},
        ErrorCase{"FirstFadeColor", withoutKey("FadeColor[0][0]"), rowOf(kConfigError), "FadeColor[0][0]"},
        ErrorCase{"FadeColorAndCtrlEEliza",
                  "NumChatters = 2\n" "FadeColor[0][0] = 1\n" "FadeColor[0][1] = 2\n", rowOf(kConfigError),
                  "FadeColor[0][2]"},
        ErrorCase{"Empty", "", rowOf("") + rowOf(" *ERROR* : NumChatters parameter missing in LORVEX.INI !") + kConfigError,
                  "NumChatters"}),
    caseName<ErrorCase>);

// The INI holds just the required keys, yet the whole list is asked for: an absent optional key
// does not stop the reading.
TEST(DoorConfigKeys, AreReadInTheirFixedOrder) {
  VirtualHost host;
  writeIni(host, requiredKeys());
  EXPECT_EQ(KeySpy(host).keysRead(host), kKeyOrder);
}

// Unlike a missing key, a missing file also leaves a line in the host's log, and its message
// stands on row 1 without a configuration error after it.
TEST(DoorConfigMissingIni, IsLoggedShownAndWaitedOn) {
  VirtualHost host;
  host.writeHomeFile("LORVEX.BCF", "an old image");
  host.callerTypes("\r");

  EXPECT_FALSE(loadConfig(host).loaded);

  const std::string shown = rowOf("*ERROR* : LORVEX.INI is missing !  -  Hit [ENTER]");
  EXPECT_EQ(host.sysopScreen().rowText(1), shown);
  EXPECT_EQ(host.callerScreen().rowText(1), shown);
  EXPECT_EQ(host.hostLog(), std::vector<std::string>{"Lorvex : LORVEX.INI missing !"});
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_FALSE(host.scriptExhausted());
  EXPECT_EQ(host.readHomeFile("LORVEX.BCF"), "an old image");
}

// A plain check that the name exists would accept the directory. The log line shows that it is
// handled like a missing file.
TEST(DoorConfigMissingIni, ADirectoryInItsPlaceIsNoIni) {
  VirtualHost host;
  std::filesystem::create_directory(host.homeDir() / "LORVEX.INI");

  EXPECT_FALSE(loadConfig(host).loaded);

  EXPECT_EQ(host.hostLog(), std::vector<std::string>{"Lorvex : LORVEX.INI missing !"});
}

}  // namespace
}  // namespace lorvex::test
