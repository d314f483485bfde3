/*
 * Builds what the transfer tests run on: files with known bytes, connected descriptor pairs and a
 * sink that records progress. Tests write their input with these helpers, hand one end of a pair
 * to the host's link and the other to the caller, then read the directories back to compare.
 */
#include "tests/transfer/transfer_fixture.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <random>

namespace lorvex::testing {

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  // Directory iteration has no set order, so sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string everyByteValue() {
  std::string bytes;
  for (int round = 0; round < 2; ++round) {
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  }
  bytes += std::string(3000, '\xFF');
  bytes += std::string(500, '\x18');
  bytes += std::string(300, '\0');
  bytes += "\x11\x13\x11\x13\r\n\r\0\r\r\n\n";
  // The literal is split because "\x18B0" would be read as one longer hex escape.
  bytes += "**\x18" "B0100000023be50\r\n\x11";
  bytes += "\xFF\xFB\x01\xFF\xFD\x00\xFF\xFA\x18\x01\xFF\xF0\xFF\xFF\xFF";
  bytes += std::string(40, '\x18') + std::string(40, '\b');
  for (int value = 255; value >= 0; --value) bytes += std::string(3, static_cast<char>(value));
  return bytes;
}

std::string noise(std::size_t size, unsigned seed) {
  // The same size and seed give the same bytes again, so a test can recompute the expected
  // content.
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(generator));
  return bytes;
}

std::pair<FileDescriptor, FileDescriptor> socketPair() {
  std::array<int, 2> fds{-1, -1};
  // Close-on-exec keeps started programs from inheriting stray copies, which would hold the
  // connection open after a test closes its end.
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds.data()), 0);
  return {FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

std::pair<FileDescriptor, FileDescriptor> loopbackTcp() {
  const FileDescriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* const generic = reinterpret_cast<sockaddr*>(&address);
  EXPECT_EQ(::bind(listener.get(), generic, length), 0);
  EXPECT_EQ(::listen(listener.get(), 1), 0);
  // Port 0 let the kernel choose; this reads the chosen port back for connect.
  EXPECT_EQ(::getsockname(listener.get(), generic, &length), 0);
  FileDescriptor client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // Completes before accept4 because the listener's backlog holds the connection, so one thread
  // suffices.
  EXPECT_EQ(::connect(client.get(), generic, length), 0);
  FileDescriptor server(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
  return {std::move(server), std::move(client)};
}

void RecordingSink::progress(const transfer::FileProgress& file) {
  reports.push_back(file);
  // Once set, the cancel stays set, whatever later reports say.
  if (shouldCancel && shouldCancel(file)) cancelling = true;
}

}  // namespace lorvex::testing
