/*
 * Turns a bare name into an open shared object with a known entry point. load() looks the name up
 * in one directory, opens the file and finds the entry symbol; a failure at any step puts its
 * reason in error and returns nullopt. The PexLibrary it returns is the handle's one owner and
 * closes it when destroyed, so the entry point must not be called after that.
 */
#include "bbshost/session/pex_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

namespace lorvex::bbshost {
namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// "ENTERPEX", "enterpex.so" and "EnterPex.PEX" all name enterpex.so.
std::string fileNameOf(std::string_view name) {
  std::string lower = lowerCase(name);
  // Each suffix comes off at most once, in this order: "a.pex.so" gives a.so, but "a.so.pex" gives
  // a.so.so.
  for (const std::string_view suffix : {".so", ".pex"}) {
    if (lower.size() > suffix.size() && lower.ends_with(suffix)) lower.resize(lower.size() - suffix.size());
  }
  return lower + ".so";
}

bool isBareName(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
}

}  // namespace

std::optional<std::filesystem::path> findPex(const std::filesystem::path& directory, std::string_view name) {
  if (!isBareName(name)) return std::nullopt;
  const std::string wanted = fileNameOf(name);
  std::error_code error;
  // A directory that cannot be opened yields no entries, so it ends as not found.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (lowerCase(entry.path().filename().string()) == wanted && entry.is_regular_file(error)) return entry.path();
  }
  return std::nullopt;
}

std::optional<PexLibrary> PexLibrary::load(const std::filesystem::path& directory, std::string_view name,
                                           std::string& error) {
  const std::string shown(name);
  if (!isBareName(name)) {
    error = "PEX names are bare names, not paths: " + shown;
    return std::nullopt;
  }
  const auto file = findPex(directory, name);
  if (!file) {
    error = "No PEX named " + shown + " in " + directory.string();
    return std::nullopt;
  }
  // RTLD_NOW makes an unresolved function fail here, not at its first call; RTLD_LOCAL keeps the
  // library's symbols out of later libraries' lookups.
  void* handle = ::dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    error = "Cannot load PEX " + shown + ": " + (reason != nullptr ? reason : "unknown error");
    return std::nullopt;
  }
  auto* symbol = ::dlsym(handle, LORVEX_PEX_ENTRY_SYMBOL);
  if (symbol == nullptr) {
    ::dlclose(handle);
    error = shown + " is not a PEX: it has no " + LORVEX_PEX_ENTRY_SYMBOL;
    return std::nullopt;
  }
  return PexLibrary(handle, reinterpret_cast<LorvexPexEntry>(symbol), *file);
}

PexLibrary::PexLibrary(void* handle, LorvexPexEntry entryPoint, std::filesystem::path file)
    : handle_(handle), entry_(entryPoint), file_(std::move(file)) {}

// The source is left with a null handle, so its destructor closes nothing.
PexLibrary::PexLibrary(PexLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      entry_(std::exchange(other.entry_, nullptr)),
      file_(std::move(other.file_)) {}

PexLibrary& PexLibrary::operator=(PexLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    entry_ = std::exchange(other.entry_, nullptr);
    file_ = std::move(other.file_);
  }
  return *this;
}

PexLibrary::~PexLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

}  // namespace lorvex::bbshost
