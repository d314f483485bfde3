// bbshost's settings file, read for CLI11 in place of its own INI reader:
// that one cuts a value at any ";" (quoted or not, so "Nite Owl; since 1992"
// became "Nite Owl") and takes a value starting with "[" as a list running
// on over the lines that follow.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace lorvex::bbshost {

// A line is `key = value`, the value the rest of the line without the blanks
// around it and without quotes around the whole of it; a key alone is a flag
// set to true. Lines starting with ";" or "#" are comments. Only the keys
// named as lists take `[a b]`, their items apart at blanks or commas, and may
// come more than once; any other key set twice is an error, as is a
// [section] line. Errors say the line.
class SettingsFileFormat : public CLI::ConfigINI {
 public:
  explicit SettingsFileFormat(std::set<std::string> listKeys) : listKeys_(std::move(listKeys)) {}

  std::vector<CLI::ConfigItem> from_config(std::istream& input) const override;

  // The line each key of the last file read was set on first; 0 for a key it does not set.
  int lineOf(const std::string& key) const;

 private:
  std::vector<std::string> inputsOf(const std::string& key, const std::string& value) const;

  std::set<std::string> listKeys_;
  // from_config is const to CLI11; what it learns of the file is kept aside.
  std::shared_ptr<std::map<std::string, int>> lines_ = std::make_shared<std::map<std::string, int>>();
};

}  // namespace lorvex::bbshost
