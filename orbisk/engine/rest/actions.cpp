// Actions, the attachment upload, server drafts and sending.

#include "orbisk/engine/rest/rest_backend.hpp"
#include "orbisk/engine/wire_detail.hpp"

namespace orbisk_engine {

// Every action goes to the same address. The mailbox, folder and action word are sent for each
// kind, and the switch adds what one kind needs besides. The result is the count that
// affected_count reads from the answer.
BackendResult<std::uint32_t> RestBackend::apply_action(const MailAction& action) {
  Json body = Json::object();
  body["postfach_id"] = action.mailbox_id;
  body["ordner"] = action.folder;
  body["aktion"] = action_word(action.kind);
  // An empty id list leaves its key out of the body instead of sending an empty array.
  if (!action.thread_ids.empty()) body["faeden"] = action.thread_ids;
  if (!action.message_ids.empty()) body["ids"] = action.message_ids;
  // A kind without a case here is sent with the common fields alone, so a new kind that carries a
  // value needs its own case.
  switch (action.kind) {
    case ActionKind::Move: body["ziel"] = action.target_folder; break;
    case ActionKind::SetCategories: body["kategorien"] = action.categories; break;
    case ActionKind::Snooze: body["bis"] = optional_time_json(action.snooze_until); break;
    // Without a follow-up the key is still sent, as an explicit null, so the request differs from
    // one that does not mention the follow-up.
    case ActionKind::SetFollowUp:
      if (action.follow_up)
        body["nachverfolgung"] = Json{{"faellig", optional_time_json(action.follow_up->due)},
                                      {"erledigt", action.follow_up->done}};
      else
        body["nachverfolgung"] = nullptr;
      break;
    default: break;
  }
  auto answer = send_json("POST", "/api/mail/aktion", body);
  if (!answer) return backend_fail(answer.error());
  return affected_count(*answer);
}

// Builds the multipart body by hand, in memory, with the file as its single part.
BackendResult<Upload> RestBackend::upload(const std::string& file_name, const Bytes& content) {
  // The boundary must not occur inside the content, so each upload gets one with a new id in it.
  const std::string boundary = "----orbisk" + new_id();
  std::string body;
  // The spare 256 bytes are for the part's headers and boundaries. A long file name only makes the
  // string grow.
  body.reserve(content.size() + 256);
  body += "--" + boundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"datei\"; filename=\"" + header_safe_file_name(file_name) + "\"\r\n";
  body += "Content-Type: application/octet-stream\r\n";
  // The empty line ends the part's headers; everything after it is content.
  body += "\r\n";
  // Appending with an explicit size keeps zero bytes in the file.
  body.append(reinterpret_cast<const char*>(content.data()), content.size());
  // The line break before the closing boundary belongs to the boundary, not to the file. The two
  // trailing dashes mark the last part.
  body += "\r\n--" + boundary + "--\r\n";

  auto answer = execute(account_->server() + "/api/mail/uploads",
                        upload_request("multipart/form-data; boundary=" + boundary, std::move(body)));
  if (!answer) return backend_fail(answer.error());
  // An error status arrives as an ordinary answer from execute, so it has to be turned into a
  // failure here, before the body is read as an upload.
  if (auto error = http_status_error(answer->status, answer->body)) return backend_fail(*error);
  const Json json = parse_answer_json(answer->body).value_or(Json(nullptr));
  Upload u;
  u.id = detail::text(json, "id");
  u.name = detail::text(json, "name");
  u.size = detail::count(json, "groesse").value_or(0);
  return u;
}

BackendResult<Draft> RestBackend::load_draft(const std::string& draft_id) {
  auto answer = get_json("/api/mail/entwuerfe/" + encode_url_part(draft_id));
  if (!answer) return backend_fail(answer.error());
  return read_server_draft(*answer);
}

// The draft's own id is part of the address, so saving again writes to the same place.
BackendResult<void> RestBackend::save_draft(const Draft& draft) {
  auto answer = send_json("PUT", "/api/mail/entwuerfe/" + encode_url_part(draft.id), write_server_draft(draft));
  if (!answer) return backend_fail(answer.error());
  return {};
}

BackendResult<void> RestBackend::delete_draft(const std::string& draft_id) {
  auto answer = send_json("DELETE", "/api/mail/entwuerfe/" + encode_url_part(draft_id), nullptr);
  if (!answer) return backend_fail(answer.error());
  return {};
}

// The whole draft travels in the request, next to its id, so the text sent is the caller's and not
// that of an earlier save_draft.
BackendResult<void> RestBackend::send(const Draft& draft, const std::string& client_id) {
  Json body = write_server_draft(draft);
  body["client_id"] = client_id;
  body["entwurf_id"] = draft.id;
  auto answer = send_json("POST", "/api/mail/senden", body);
  if (!answer) return backend_fail(answer.error());
  return {};
}

// The message id alone makes up the address, hence the unnamed mailbox parameter. The answer is
// read as a draft, as in load_draft.
BackendResult<Draft> RestBackend::undo_send(const std::string& /*mailbox_id*/, const std::string& message_id) {
  auto answer = send_json("POST", "/api/mail/nachrichten/" + encode_url_part(message_id) + "/zuruecknehmen", nullptr);
  if (!answer) return backend_fail(answer.error());
  return read_server_draft(*answer);
}

}  // namespace orbisk_engine
