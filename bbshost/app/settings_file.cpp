/*
 * Turns a settings stream into the items CLI11 applies, one line at a time. from_config strips
 * blanks, skips empty and comment lines, splits the rest at the equals sign and hands the value to
 * inputsOf, which breaks up a bracketed list or takes off enclosing quotes. The line where a key
 * first appears goes into a map that lineOf reads, so lineOf answers for the latest file read. The
 * first bad line throws CLI::ConfigError, and no settings come back.
 */
#include "bbshost/app/settings_file.h"

#include <algorithm>
#include <string_view>

namespace lorvex::bbshost {
namespace {

// The carriage return is here because getline leaves it on lines that end in CR LF.
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

// Two characters at least: a lone quote is not its own partner, and the size() - 2 at the callers
// cannot wrap.
bool enclosedIn(std::string_view text, char open, char close) {
  return text.size() >= 2 && text.front() == open && text.back() == close;
}

std::string unquoted(std::string text) {
  if (enclosedIn(text, '"', '"') || enclosedIn(text, '\'', '\'')) return text.substr(1, text.size() - 2);
  return text;
}

[[noreturn]] void fault(int line, const std::string& what) {
  throw CLI::ConfigError("line " + std::to_string(line) + ": " + what);
}

// Items apart at blanks or commas; a quoted item keeps its blanks.
std::vector<std::string> listItems(std::string_view inside) {
  std::vector<std::string> items;
  std::string item;
  // Tells an empty quoted item from no item: [a, ""] gives "a" and an empty string, while the
  // blank after the comma adds nothing.
  bool started = false;
  char quote = 0;
  for (const char c : inside) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        item += c;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      started = true;
    } else if (c == ' ' || c == '\t' || c == ',') {
      if (started) items.push_back(std::move(item));
      item.clear();
      started = false;
    } else {
      item += c;
      started = true;
    }
  }
  if (started) items.push_back(std::move(item));
  return items;
}

}  // namespace

std::vector<CLI::ConfigItem> SettingsFileFormat::from_config(std::istream& input) const {
  lines_->clear();
  std::vector<CLI::ConfigItem> settings;
  std::string text;
  for (int line = 1; std::getline(input, text); ++line) {
    if (line == 1 && text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    const std::string content = trimmed(text);
    if (content.empty() || content.front() == ';' || content.front() == '#') continue;
    if (enclosedIn(content, '[', ']')) {
      fault(line, "\"" + content + "\": a settings file has no sections; write each setting as key = value");
    }
    // Later equals signs stay in the value: "cmd = a=b" gives "a=b". Without one, substr(0, npos)
    // makes the whole line the key.
    const auto equals = content.find('=');
    const std::string key = trimmed(std::string_view(content).substr(0, equals));
    const std::string value =
        equals == std::string::npos ? "true" : trimmed(std::string_view(content).substr(equals + 1));
    if (key.empty()) fault(line, "\"" + content + "\" names no setting (write key = value)");
    // An existing entry stays as it is, so a repeated list key keeps its first line number.
    const auto [first, isNew] = lines_->try_emplace(key, line);
    if (!isNew && !listKeys_.contains(key)) {
      fault(line, key + " is set twice (first on line " + std::to_string(first->second) + ")");
    }
    std::vector<std::string> inputs = inputsOf(key, value);
    // CLI11 takes one item for an option; a list's lines make one.
    const auto same =
        std::find_if(settings.begin(), settings.end(), [&](const auto& item) { return item.name == key; });
    if (same != settings.end()) {
      // An empty list, [], adds no item, though lineOf still knows its line.
      same->inputs.insert(same->inputs.end(), inputs.begin(), inputs.end());
    } else if (!inputs.empty()) {
      settings.push_back(CLI::ConfigItem{{}, key, std::move(inputs)});
    }
  }
  return settings;
}

int SettingsFileFormat::lineOf(const std::string& key) const {
  const auto found = lines_->find(key);
  return found == lines_->end() ? 0 : found->second;
}

std::vector<std::string> SettingsFileFormat::inputsOf(const std::string& key, const std::string& value) const {
  if (listKeys_.contains(key) && enclosedIn(value, '[', ']')) {
    return listItems(std::string_view(value).substr(1, value.size() - 2));
  }
  return {unquoted(value)};
}

}  // namespace lorvex::bbshost
