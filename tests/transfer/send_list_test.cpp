// The sysop's list of files to send: split, then found with wildcards.
#include "bbshost/transfer/send_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/transfer/transfer_fixture.h"

namespace lorvex::transfer {
namespace {

using Names = std::vector<std::string>;

struct SplitCase {
  std::string line;
  Names names;
};

class SplitFileList : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFileList, BlanksSeparateAndQuotesKeepThem) { EXPECT_EQ(splitFileList(GetParam().line), GetParam().names); }

// Quotes can begin and end inside a name without splitting it, so a"b c"d is the one name ab cd;
// an empty pair gives no name, and neither does an empty line.
INSTANTIATE_TEST_SUITE_P(Lines, SplitFileList,
                         ::testing::Values(SplitCase{"a.zip b.txt", {"a.zip", "b.txt"}},
                                           SplitCase{"  *.zip \t readme  ", {"*.zip", "readme"}},
                                           SplitCase{"\"my file.txt\" b", {"my file.txt", "b"}},
                                           SplitCase{"a\"b c\"d", {"ab cd"}},
                                           SplitCase{"\"\"  ", {}}, SplitCase{"", {}}));

class ExpandSendList : public ::testing::Test {
 protected:
  // The directory's own name holds [, ] and *, which must be taken as they stand when a name in it
  // is expanded; -rf is a file that looks like an option.
  ExpandSendList() {
    files_ = scratch_.directory("we[ir]d*");
    scratch_.directory("we[ir]d*/sub");
    for (const char* name : {"a.zip", "b.zip", "c.txt", "-rf"}) testing::writeFile(files_ / name, name);
    testing::writeFile(scratch_.path() / "wei.zip", "a file the directory's name would match as a pattern");
  }

  // A file straight in files_ is shown by its bare name, another by its full path, so one found
  // elsewhere cannot pass for a match here.
  Names sent(const SendList& list) const {
    Names names;
    for (const std::filesystem::path& file : list.files) {
      names.push_back(file.parent_path() == files_ ? file.filename().string() : file.string());
    }
    return names;
  }

  testing::ScratchDir scratch_;
  std::filesystem::path files_;
};

TEST_F(ExpandSendList, WildcardsMatchInTheFilesDirectoryOnly) {
  const SendList list = expandSendList({"*.zip"}, files_);
  EXPECT_EQ(sent(list), (Names{"a.zip", "b.zip"}));
  EXPECT_TRUE(list.notes.empty());
}

TEST_F(ExpandSendList, EachFileOnceInTheOrderNamed) {
  // c.txt comes first because it is named first; * then adds the rest in sorted order, without
  // c.txt and the directory sub; the last a.zip is already there and adds nothing.
  EXPECT_EQ(sent(expandSendList({"c.txt", "*", "a.zip"}, files_)), (Names{"c.txt", "-rf", "a.zip", "b.zip"}));
}

TEST_F(ExpandSendList, AbsoluteNamesStandAsTheyAre) {
  const std::string outside = (scratch_.path() / "wei.zip").string();
  EXPECT_EQ(sent(expandSendList({outside}, files_)), Names{outside});
}

TEST_F(ExpandSendList, NamesThatFindNoFileAreNoted) {
  // sub exists but is a directory, so it gets the same note as a pattern without a match, and the
  // name after them is still found.
  const SendList list = expandSendList({"sub", "*.arj", "a.zip"}, files_);
  EXPECT_EQ(sent(list), Names{"a.zip"});
  EXPECT_EQ(list.notes, (Names{"No file matches sub", "No file matches *.arj"}));
}

TEST_F(ExpandSendList, FilesAreAbsoluteSoNoneReadsAsAnOption) {
  for (const std::filesystem::path& file : expandSendList({"-rf"}, files_).files) {
    EXPECT_EQ(file.string().front(), '/');
  }
}

}  // namespace
}  // namespace lorvex::transfer
