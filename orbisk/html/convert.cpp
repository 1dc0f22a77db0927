#include "orbisk/html/convert.hpp"

#include "orbisk/engine/text.hpp"
#include "orbisk/html/dom.hpp"
#include "orbisk/html/plain.hpp"

namespace orbisk_html {

BodyModel body_model(const orbisk_engine::MessageBody& body) {
  if (body.html && orbisk_engine::text::has_non_blank(*body.html)) return html_to_body(*body.html);
  return plain_text_to_body(body.text);
}

std::any convert_body(const orbisk_engine::MessageBody& body) { return body_model(body); }

const BodyModel* body_model_of(const std::any& display) { return std::any_cast<BodyModel>(&display); }

}  // namespace orbisk_html
