#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <streambuf>

#include "door/eliza/eliza_file.h"
#include "tests/eliza/eliza_chat.h"

namespace lorvex::testing {
namespace {

struct FileNumberCase {
  const char* name;
  const char* fileName;  // nullptr: no keyword file
  Lines conversation;
  bool asDirectory = false;  // a keyword file that opens but cannot be read
};

class ElizaFileNumber : public DoorFixture, public ::testing::WithParamInterface<FileNumberCase> {};

// ELIZA 3 reads LORVEX.EL3 from LorvexPath; without it the chat is an
// ordinary one: the sysop types into the sysop's window under "Sysop".
TEST_P(ElizaFileNumber, ChoosesTheKeywordFile) {
  writeHome({"Logging"});
  if (GetParam().asDirectory) {
    std::filesystem::create_directory(host_.homeDir() / GetParam().fileName);
  } else if (GetParam().fileName != nullptr) {
    host_.writeHomeFile(GetParam().fileName, keywordFileText("BYE", "Bye", {}, {"Hello from three"}, {}));
  }
  host_.sysopTypes("hi\r");
  runDoor({"ELIZA", "3"});
  EXPECT_EQ(conversation(logText()), GetParam().conversation);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ElizaFileNumber,
    ::testing::Values(FileNumberCase{"Present", "LORVEX.EL3", {"User  : hi", "ELIZA : Hello from three"}},
                      FileNumberCase{"OtherNumber", "LORVEX.EL4", {"Sysop : hi"}},
                      FileNumberCase{"Missing", nullptr, {"Sysop : hi"}},
                      FileNumberCase{"Unreadable", "LORVEX.EL3", {"Sysop : hi"}, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A file that runs out of memory after its first entries have been read.
class ExhaustingBuffer : public std::streambuf {
 public:
  explicit ExhaustingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override { throw std::bad_alloc(); }

 private:
  std::string text_;
};

class ElizaLoad : public DoorFixture {};

TEST_F(ElizaLoad, OutOfMemoryFreesTheTablesAndEndsTheDoor) {
  ExhaustingBuffer buffer(keywordFileText("BYE", "Bye", {"Hi"}, {"Go on"}, {"A", "ra", "---", "B", "rb", "---"}));
  std::istream in(&buffer);
  std::size_t entriesLeft = 99;
  host_.sysopTypes("\r");
  host_.run([&](Host& host, const std::vector<std::string>&) {
    Door door(host, host_.environment());
    try {
      loadElizaTables(door, in);
    } catch (const PexExit&) {
      entriesLeft = door.eliza.Keywords.size() + door.eliza.StartUpLines.size() + door.eliza.DefaultReplies.size();
      throw;
    }
    return 0;
  });
  EXPECT_EQ(entriesLeft, 0u);
  EXPECT_EQ(host_.exitCode(), 1);
  EXPECT_EQ(host_.sysopText(1, 1, 45), "Out of memory loading Eliza keywords. [ENTER]");
  EXPECT_EQ(host_.callerText(1, 1, 45), "Out of memory loading Eliza keywords. [ENTER]");
  EXPECT_TRUE(host_.scriptEmpty());  // the Enter it waited for
}

}  // namespace
}  // namespace lorvex::testing
