/*
 * Gives a test its own temporary home directory, runs bbshost on it and reads back the files found
 * there, so runs share no logs or settings through the home.
 */
#include "tests/bbshost/host_fixture.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace lorvex::bbshost::testing {

HostFixture::HostFixture() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bbshost-run-XXXXXX").string();
  home_ = ::mkdtemp(pattern.data());
}

HostFixture::~HostFixture() {
  // Members are destroyed only after this body, so without the reset the HostProcess would outlive
  // its home.
  host_.reset();
  std::filesystem::remove_all(home_);
}

HostProcess& HostFixture::start(const std::vector<std::string>& options, const std::string& pex,
                                const std::vector<std::string>& arguments) {
  const bool testPex = pex == "echo" || pex == "xfer";
  std::vector<std::string> all = {"--home", home_.string(), "--pex-dir", testPex ? BBSHOST_TEST_PEX_DIR : BBSHOST_PEX_DIR};
  all.insert(all.end(), options.begin(), options.end());
  all.push_back(pex);
  all.insert(all.end(), arguments.begin(), arguments.end());
  // Set inherited_ and sysopTerminal_ before this; a second start destroys the earlier
  // HostProcess, leaving references to it dangling.
  host_ = std::make_unique<HostProcess>(all, inherited_, sysopTerminal_);
  return *host_;
}

void HostFixture::copyDemoHome() const {
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LORVEX_SOURCE_DIR) / "demo")) {
    // Subdirectories are skipped, and copy_file throws if the name already exists in the home.
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), home_ / entry.path().filename());
  }
}

std::string HostFixture::homeFile(const std::string& name) const {
  std::ifstream file(home_ / name, std::ios::binary);
  // A file that can't be opened reads as empty.
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::string> HostFixture::homeLines(const std::string& name) const {
  std::istringstream text(homeFile(name));
  std::vector<std::string> lines;
  // A final newline adds no empty line: "a\nb\n" gives two.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

}  // namespace lorvex::bbshost::testing
