// A scratch home for bbshost runs, and the host started on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/bbshost/host_process.h"

namespace lorvex::bbshost::testing {

class HostFixture : public ::testing::Test {
 protected:
  HostFixture();
  ~HostFixture() override;

  // Starts bbshost on the scratch home with the PEX and its arguments.
  HostProcess& start(const std::vector<std::string>& options, const std::string& pex = "echo",
                     const std::vector<std::string>& arguments = {});
  // The demo home's files in the scratch home, for the real door.
  void copyDemoHome() const;
  std::string homeFile(const std::string& name) const;
  // The lines of a home file.
  std::vector<std::string> homeLines(const std::string& name) const;

  std::filesystem::path home_;
  Inherited inherited_;              // what the host inherits: signals, descriptors, terminal
  SysopTerminal sysopTerminal_;      // how the host's terminal takes its bytes
  std::unique_ptr<HostProcess> host_;
};

}  // namespace lorvex::bbshost::testing
