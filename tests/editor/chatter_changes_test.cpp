// Two sysops with lorvexcfg open on one chatter: what each save keeps of the other's.
#include "editor/chatter_changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "ansi/pc_keys.h"
#include "chatter/chatter_format.h"
#include "chatter/chatter_writer.h"
#include "editor/chatter_editor.h"
#include "editor/chatter_file.h"
#include "editor_test_support.h"
#include "tests/chatter/print_chatter_def.h"

namespace lorvex::editor {
namespace {

using testing::ext;
using testing::ScratchDirectory;

ChatterDef defaultsOf(int chatterNumber) {
  ChatterDef chatter;
  applyChatterDefaults(chatter, chatterNumber);
  return chatter;
}

struct ChangesCase {
  const char* name;
  std::function<void(ChatterDef&)> editHere;
  std::function<void(ChatterDef&)> editOnDisk;
  std::function<void(ChatterDef&)> expected;  // applied to the loaded chatter
};

void PrintTo(const ChangesCase& tested, std::ostream* out) { *out << tested.name; }

class ChatterChanges : public ::testing::TestWithParam<ChangesCase> {};

TEST_P(ChatterChanges, KeepTheFilesPartsThatWereNotEditedHere) {
  const ChatterDef loaded = defaultsOf(1);
  ChatterDef edited = loaded;
  GetParam().editHere(edited);
  ChatterDef onDisk = loaded;
  GetParam().editOnDisk(onDisk);
  ChatterDef expected = loaded;
  GetParam().expected(expected);
  EXPECT_EQ(expected, withChangesOf(loaded, edited, onDisk));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatterChanges,
    ::testing::Values(
        ChangesCase{"EachSidesPartIsKept", [](ChatterDef& c) { c.Description = "Tea room"; },
                    [](ChatterDef& c) { c.UpperColor = 0x1E; },
                    [](ChatterDef& c) {
                      c.Description = "Tea room";
                      c.UpperColor = 0x1E;
                    }},
        ChangesCase{"NothingEditedHereSavesTheFileAsItIs", [](ChatterDef&) {},
                    [](ChatterDef& c) {
                      c.NameTemplate[1] = "@X0C~u";
                      c.ClockColumn = 70;
                    },
                    [](ChatterDef& c) {
                      c.NameTemplate[1] = "@X0C~u";
                      c.ClockColumn = 70;
                    }},
        // Two corners from two sysops could cross: a part goes whole.
        ChangesCase{"APartEditedOnBothSidesIsThisEditorsWhole", [](ChatterDef& c) { c.Window[0].Left = 45; },
                    [](ChatterDef& c) { c.Window[0].Right = 20; }, [](ChatterDef& c) { c.Window[0].Left = 45; }},
        ChangesCase{"AValueEditedBackIsNoEdit",
                    [](ChatterDef& c) {
                      c.ColonColor = 0x0F;
                      c.ColonColor = defaultsOf(1).ColonColor;
                    },
                    [](ChatterDef& c) { c.ClockColor = 0x0A; }, [](ChatterDef& c) { c.ClockColor = 0x0A; }}),
    [](const ::testing::TestParamInfo<ChangesCase>& tested) { return std::string(tested.param.name); });

// Scripted keys that, before the first one is read, let something else
// happen: another lorvexcfg saving, while this one shows its main menu.
class KeysAfter : public KeySource {
 public:
  KeysAfter(std::function<void()> first, std::string_view keys) : first_(std::move(first)), keys_(keys) {}
  std::optional<std::uint8_t> nextKey() override {
    if (first_) std::exchange(first_, nullptr)();
    return keys_.nextKey();
  }
  bool keyWaiting() override { return false; }

 private:
  std::function<void()> first_;
  testing::ScriptedKeys keys_;
};

EditorOutcome runEditor(const ScratchDirectory& dir, KeySource& keys) {
  testing::RecordingSink sink;
  Console console(keys, sink);
  return ChatterEditor(console, dir.path()).run();
}

// The other sysop types a description and saves while this one has the
// chatter open; this one then saves on leaving.
std::string afterBothSaved(const std::string& keysHere) {
  const ScratchDirectory dir;
  dir.write("LORVEX1.ANS", "\x1b[2J");
  dir.write("LORVEX1.CFG", writeChatterText(defaultsOf(1)));
  KeysAfter other([] {}, "DFrom the other node\r\x1b");
  KeysAfter here([&] { EXPECT_EQ(kExitSaved, runEditor(dir, other).exitCode); }, keysHere);
  EXPECT_EQ(kExitSaved, runEditor(dir, here).exitCode);
  return dir.read("LORVEX1.CFG");
}

TEST(ChatterSavedMeanwhile, LeavingWithoutAnEditKeepsWhatTheOtherSaved) {
  ChatterDef expected = defaultsOf(1);
  expected.Description = "From the other node";
  EXPECT_EQ(writeChatterText(expected), afterBothSaved("\x1b"));
}

TEST(ChatterSavedMeanwhile, AnEditOfAnotherPartKeepsBoth) {
  // The sysop's window: its lower right corner three columns right.
  const std::string saved = afterBothSaved("WSL" + ext(ansi::kScanRight, 3) + "\r\r\r\x1b");
  ChatterDef expected = defaultsOf(1);
  expected.Description = "From the other node";
  expected.Window[0].Right = static_cast<std::uint8_t>(expected.Window[0].Right + 3);
  EXPECT_EQ(writeChatterText(expected), saved);
}

}  // namespace
}  // namespace lorvex::editor
