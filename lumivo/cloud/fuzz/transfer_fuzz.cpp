// Answers of the file interface on any bytes: the list reader, the entry
// reader and the failure text. Each reads or refuses, never crashes, and a
// failure always has a text.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "lumivo/cloud/transfer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  talvo_konto::HttpResponse response;
  // The first byte picks a status among those the thread tells apart.
  static constexpr std::uint16_t kStatus[] = {0, 200, 201, 401, 403, 404, 412, 423, 500};
  response.status = kStatus[data[0] % std::size(kStatus)];
  response.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  if (auto json = talvo_konto::parse_json_body(response)) {
    if (json->is_object())
      if (auto it = json->find("dateien"); it != json->end()) (void)lumivo_cloud::parse_cloud_file_list(*it);
    (void)lumivo_cloud::CloudFileEntry::from_json(*json);
  }
  if (lumivo_cloud::cloud_error_text(response).empty()) std::abort();
  return 0;
}
