#pragma once
// What the AI tools and the cloud documents need of the window that holds
// them. The program's window record implements it; tests use a recording
// fake.

#include <string>
#include <string_view>

#include "lumivo/cloud/session.hpp"
#include "lumivo/edit/host.hpp"
#include "lumivo/edit/state.hpp"

namespace lumivo_cloud {

class CloudHost {
 public:
  virtual ~CloudHost() = default;

  // The window's editing state (document, view, undo).
  virtual lumivo_edit::EditState& edit_state() = 0;
  // The command layer's host of the same window: texts, notices, pictures.
  virtual lumivo_edit::EditHost& edit_host() = 0;
  // The window's session, assistant and cloud documents.
  virtual CloudState& cloud_state() = 0;
  // A PowerPoint writer the transfer thread may run; none: the upload is
  // written on the UI thread through the command layer's host.
  virtual PptxWriter pptx_writer() { return {}; }
};

}  // namespace lumivo_cloud
