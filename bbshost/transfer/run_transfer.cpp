#include "bbshost/transfer/run_transfer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "bbshost/local/file_descriptor.h"
#include "bbshost/transfer/budget_keeper.h"
#include "bbshost/transfer/child_process.h"
#include "bbshost/transfer/descriptor_modes.h"
#include "bbshost/transfer/lrzsz_command.h"
#include "bbshost/transfer/lrzsz_log.h"
#include "bbshost/transfer/relay.h"
#include "bbshost/transfer/send_list.h"
#include "bbshost/transfer/upload_staging.h"

namespace lorvex::transfer {
namespace {

using bbshost::FileDescriptor;

constexpr const char* kRefusedName = "unsafe name refused (rz: Security Violation); the caller's batch stopped there";

// Our end and the program's end of one channel.
struct Channel {
  FileDescriptor ours;
  FileDescriptor theirs;
};

std::optional<Channel> dataChannel() {
  std::array<int, 2> fds{};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds.data()) != 0) return std::nullopt;
  makeNonBlocking(fds[0]);
  return Channel{FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

std::optional<Channel> messageChannel() {
  std::array<int, 2> fds{};
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) return std::nullopt;
  makeNonBlocking(fds[0]);
  return Channel{FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

FileResult shown(const LoggedFile& file) {
  const std::string reason = file.outcome == FileOutcome::refused ? kRefusedName : file.reason;
  return FileResult{shownName(file.name), file.outcome, file.bytes, reason};
}

// rz ran into the upload's limit: the kernel refused a write past it (SIGXFSZ).
bool stoppedAtLimit(const ChildProcess& child) { return child.endingSignal() == SIGXFSZ; }

TransferEnd endOf(RelayStop stop, const ChildProcess& child, int exitStatus, const Relay& relay) {
  if (stoppedAtLimit(child)) return TransferEnd::overLimit;
  switch (stop) {
    case RelayStop::sysopCancel: return TransferEnd::cancelledBySysop;
    case RelayStop::idle: return relay.callerAnswered() ? TransferEnd::timedOut : TransferEnd::unanswered;
    case RelayStop::hangUp: return TransferEnd::hungUp;
    case RelayStop::altered: return TransferEnd::altered;
    case RelayStop::programEnded: break;
  }
  if (exitStatus == 0) return TransferEnd::completed;
  return relay.callerCancelled() ? TransferEnd::cancelledByCaller : TransferEnd::failed;
}

// "100 MB" for whole megabytes (of 1,048,576 bytes), else "1,500 bytes".
std::string sizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMegabyte = 1024 * 1024;
  std::string digits = std::to_string(bytes != 0 && bytes % kMegabyte == 0 ? bytes / kMegabyte : bytes);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits + (bytes != 0 && bytes % kMegabyte == 0 ? " MB" : " bytes");
}

// The file rz named moves from staging into the upload directory; result
// says where it landed, or why it did not.
void moveIn(const std::string& name, UploadStaging& staging, FileResult& result) {
  std::string error;
  if (const std::optional<std::string> landed = staging.moveIn(name, error)) {
    result.name = shownName(*landed);
  } else {
    result.outcome = FileOutcome::failed;
    result.reason = error;
  }
}

// The files sz was given, each with what its log says; those it never
// named were not sent.
std::vector<FileResult> sentFiles(const std::vector<std::filesystem::path>& files, const LrzszLog& log,
                                  ProgressSink& sink) {
  std::vector<FileResult> results;
  std::size_t next = 0;
  for (const std::filesystem::path& file : files) {
    const std::vector<LoggedFile>& logged = log.files();
    if (next < logged.size() && (logged[next].name == file.string() || logged[next].name == file.filename().string())) {
      results.push_back(shown(logged[next++]));
    } else {
      results.push_back(FileResult{shownName(file.filename().string()), FileOutcome::failed, 0, "not sent"});
      sink.fileDone(results.back());
    }
  }
  return results;
}

// Each file rz took whole moves into the directory; the rest stay as rz
// reported them (and what was broken off goes with the staging directory).
// At a limit rz has named the file it was writing when it was stopped: the
// last one, which never moves in. A completed batch may leave files whose
// names rz's messages could not carry (a line end in the name): they are
// the caller's too, and move in.
std::vector<FileResult> receivedFiles(const LrzszLog& log, UploadStaging& staging, const TransferReport& report,
                                      std::uint64_t sizeLimit, ProgressSink& sink) {
  std::vector<FileResult> results;
  const std::vector<LoggedFile>& logged = log.files();
  for (std::size_t i = 0; i < logged.size(); ++i) {
    FileResult result = shown(logged[i]);
    if (report.end == TransferEnd::overLimit && i + 1 == logged.size()) {
      result.outcome = FileOutcome::failed;
      result.reason = "over the upload limit of " + sizeText(sizeLimit) + "; what came of it is removed";
    } else if (report.end == TransferEnd::tooManyFiles && i + 1 == logged.size()) {
      result.outcome = FileOutcome::failed;
      result.reason =
          "past the limit of " + std::to_string(kMaxUploadFiles) + " files in one upload; what came of it is removed";
    } else if (logged[i].outcome == FileOutcome::transferred) {
      moveIn(logged[i].name, staging, result);
    }
    sink.fileDone(result);
    results.push_back(result);
  }
  if (report.end != TransferEnd::completed) return results;
  for (const UploadStaging::StagedFile& file : staging.files()) {
    const auto reported = [&file](const LoggedFile& named) { return nameAsLogged(file.name) == named.name; };
    if (std::ranges::any_of(logged, reported)) continue;
    FileResult result{shownName(file.name), FileOutcome::transferred, file.bytes, {}};
    moveIn(file.name, staging, result);
    sink.fileDone(result);
    results.push_back(result);
  }
  return results;
}

struct Prepared {
  std::vector<std::filesystem::path> files;  // send
  std::optional<UploadStaging> staging;      // receive
  std::filesystem::path workDirectory;
};

bool prepare(const TransferRequest& request, Prepared& prepared, TransferReport& report) {
  std::error_code ignored;
  const std::filesystem::path directory =
      std::filesystem::absolute(request.directory.empty() ? "." : request.directory, ignored);
  if (request.direction == TransferDirection::send) {
    SendList list = expandSendList(request.files, directory);
    report.notes = std::move(list.notes);
    prepared.files = std::move(list.files);
    prepared.workDirectory = "/";  // sz gets absolute paths
    if (prepared.files.empty()) report.notes.insert(report.notes.begin(), "Nothing to send.");
    return !prepared.files.empty();
  }
  std::string error;
  prepared.staging = UploadStaging::create(directory, error);
  if (!prepared.staging) report.notes.push_back(error);
  if (prepared.staging) prepared.workDirectory = prepared.staging->path();
  return prepared.staging.has_value();
}

// The relay from start to end, with the program running.
void relayTransfer(const TransferRequest& request, CallerLink& link, ProgressSink& sink, ChildProcess& child,
                   Channel& data, Channel& messages, LrzszLog& log, TransferReport& report) {
  const NonBlockingScope input(link.inputDescriptor());
  std::optional<NonBlockingScope> output;
  if (link.outputDescriptor() != link.inputDescriptor()) output.emplace(link.outputDescriptor());
  Relay relay({link, data.ours.get(), messages.ours.get()}, request.idleTimeout, sink, log);
  if (request.direction == TransferDirection::send) log.countSkipsBy([&relay] { return relay.callerSkips(); });
  const RelayStop stop = relay.run();
  if (stop != RelayStop::programEnded) child.kill();
  report.exitStatus = child.wait();
  // Before the last bytes are read: the caller's answer to a cancel of ours is not a cancel of its own.
  report.end = endOf(stop, child, report.exitStatus, relay);
  // Any end but the program's own success (stopped by the host, killed,
  // crashed, given up) leaves the caller's program mid-transfer: without the
  // cancel it streams and retries for a minute or more, into the chat.
  const bool cancel = stop != RelayStop::programEnded || report.exitStatus != 0;
  if (stop != RelayStop::hangUp) relay.finish(cancel);
  log.finish();
  log.countSkipsBy(nullptr);
  if (report.end == TransferEnd::completed) log.settleUndecidedAsTransferred();
}

}  // namespace

TransferReport runTransfer(const TransferRequest& request, CallerLink& link, ProgressSink& sink) {
  const SigpipeBlock sigpipe;
  TransferReport report;
  Prepared prepared;
  if (!prepare(request, prepared, report)) return report;
  std::optional<Channel> data = dataChannel();
  std::optional<Channel> messages = messageChannel();
  if (!data || !messages) {
    report.notes.push_back(std::string("cannot make the program's channels: ") + std::strerror(errno));
    return report;
  }
  const bool sending = request.direction == TransferDirection::send;
  report.escaped = !link.beginBinary();
  const std::string program = programFor(request);
  const std::vector<std::string> command =
      sending ? sendCommand(program, report.escaped, prepared.files) : receiveCommand(program, report.escaped);
  std::string error;
  std::optional<ChildProcess> child =
      ChildProcess::start(command, prepared.workDirectory, data->theirs.get(), messages->theirs.get(), error);
  data->theirs.close();
  messages->theirs.close();
  if (!child) {
    link.endBinary();
    report.notes.push_back(error);
    return report;
  }
  std::optional<BudgetKeeper> keeper;
  if (!sending) keeper.emplace(*child, *prepared.staging, request.sizeLimit);
  LrzszLog log([&sink](const FileProgress& file) { sink.progress(file); },
               [&sink, sending, &keeper](const LoggedFile& file) {
                 if (sending) sink.fileDone(shown(file));
                 if (keeper) keeper->fileEnded();
               },
               [&keeper](const LoggedFile&) {
                 if (keeper) keeper->fileBegins();
               });
  relayTransfer(request, link, sink, *child, *data, *messages, log, report);
  if (keeper && keeper->stopped() != BudgetStop::none) report.end = keeper->end();
  if (report.end != TransferEnd::hungUp) link.endBinary();
  report.files = sending ? sentFiles(prepared.files, log, sink)
                         : receivedFiles(log, *prepared.staging, report, request.sizeLimit, sink);
  // lrzsz's retries over a path that alters the bytes, or its words on
  // being stopped, tell the sysop nothing more.
  const bool saysMore = report.end != TransferEnd::altered && report.end != TransferEnd::overLimit &&
                        report.end != TransferEnd::tooManyFiles;
  if (report.end != TransferEnd::completed && saysMore) {
    report.notes.insert(report.notes.end(), log.messages().begin(), log.messages().end());
  }
  return report;
}

}  // namespace lorvex::transfer
