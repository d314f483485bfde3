/*
 * Builds a request for either direction: the paths passed in are moved into it, while timeout,
 * size limit and program keep TransferRequest's defaults until changed on the result.
 */
#include "bbshost/transfer/transfer_request.h"

#include <utility>

namespace lorvex::transfer {

TransferRequest sendRequest(std::filesystem::path filesDirectory, std::vector<std::string> files) {
  TransferRequest request;
  request.direction = TransferDirection::send;
  request.files = std::move(files);
  request.directory = std::move(filesDirectory);
  return request;
}

TransferRequest receiveRequest(std::filesystem::path directory) {
  TransferRequest request;
  request.direction = TransferDirection::receive;
  request.directory = std::move(directory);
  return request;
}

}  // namespace lorvex::transfer
