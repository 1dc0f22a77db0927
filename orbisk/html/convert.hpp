#pragma once
// The body job's converter: a loaded body becomes its display model on the
// worker. A body with an HTML text that is not blank goes through
// html_to_body, any other through plain_text_to_body. The model travels to
// the main thread in LoadedBody::display as a BodyModel.
//
// The program hands `convert_body` to orbisk_ui::mail_ui as its
// BodyConverter; the reading pane reads the model back with body_model_of.

#include <any>
#include <string>
#include <string_view>

#include "orbisk/engine/backend.hpp"
#include "orbisk/html/model.hpp"

namespace orbisk_html {

BodyModel body_model(const orbisk_engine::MessageBody& body);
// body_model wrapped for LoadedBody::display.
std::any convert_body(const orbisk_engine::MessageBody& body);
// The model in a display value; none when it holds something else.
const BodyModel* body_model_of(const std::any& display);

// The model as plain text, as the compose body writes it: paragraphs apart
// by a blank line, list items with "- " or their number, table rows as
// lines of tab-separated cells, picture texts, and quoted blocks with "> "
// per level in front of each line.
std::string body_plain_text(const BodyModel& model);
// An HTML text (a clipboard's, say) as that plain text, all of it.
std::string html_plain_text(std::string_view html);

}  // namespace orbisk_html
