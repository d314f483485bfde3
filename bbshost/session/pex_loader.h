// Plug-ins by bare name from the host's PEX directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/pex_api.h"

namespace lorvex::bbshost {

// A loaded PEX: the shared library stays loaded while this lives.
class PexLibrary {
 public:
  // Loads the PEX called name from directory: name is a bare name (any case,
  // with or without ".so" or ".PEX"), never a path. On failure error holds a
  // one-line message.
  static std::optional<PexLibrary> load(const std::filesystem::path& directory, std::string_view name,
                                        std::string& error);

  PexLibrary(PexLibrary&& other) noexcept;
  PexLibrary& operator=(PexLibrary&& other) noexcept;
  PexLibrary(const PexLibrary&) = delete;
  PexLibrary& operator=(const PexLibrary&) = delete;
  ~PexLibrary();

  LorvexPexEntry entry() const { return entry_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  PexLibrary(void* handle, LorvexPexEntry entryPoint, std::filesystem::path file);

  void* handle_ = nullptr;
  LorvexPexEntry entry_ = nullptr;
  std::filesystem::path file_;
};

// The file of the PEX called name in directory, matched without regard to case.
std::optional<std::filesystem::path> findPex(const std::filesystem::path& directory, std::string_view name);

}  // namespace lorvex::bbshost
