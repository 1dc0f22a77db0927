/*
 * Builds the list of tool schemas for the assistant as plain JSON values. ai_tool_definitions is
 * the entry point: for each tool it collects properties from small builders such as
 * number_property, string_list and add_frame, then hands them with the required names to
 * tool_definition, which assembles one object. No tool is run here and nothing is kept between
 * calls; the result depends only on constants. Allowed words and ranges stand in description text,
 * not in schema keywords, so a schema by itself checks only types and the presence of required
 * arguments.
 */
#include "lumivo/cloud/tools.hpp"

#include <string>

namespace lumivo_cloud {

using nlohmann::json;

namespace {

// Shared so that slide numbers are described in the same words wherever 0 has no meaning.
// set_transition and set_background accept 0 for all slides and therefore bring their own text.
constexpr std::string_view kSlide = "Slide number, 1 = first";
constexpr std::string_view kShape = "Shape id from inspect_slide";
constexpr std::string_view kColour =
    "Colour: #RRGGBB, or accent1..accent6, dark1, light1, dark2, light2 (theme colours follow the design)";

using Props = std::vector<std::pair<std::string, json>>;

// Carries no description: the property names that use it (bold, italic, underline) have to speak
// for themselves.
json flag() { return json{{"type", "boolean"}}; }

// Schema for an array of strings. With an empty description the key is left out altogether instead
// of being written as an empty text.
json string_list(std::string_view description) {
  json list{{"type", "array"}, {"items", json{{"type", "string"}}}};
  if (!description.empty()) list["description"] = std::string(description);
  return list;
}

// x, y, w and h as far as `names` goes.
void add_frame(Props& props, std::string_view names) {
  // Each letter adds one property, so "xyw" gives x, y and w but no h. Other letters are skipped
  // silently, which means a typo in `names` shows up only as a missing property.
  for (char c : names) {
    switch (c) {
      case 'x': props.emplace_back("x", number_property("Left")); break;
      case 'y': props.emplace_back("y", number_property("Top")); break;
      case 'w': props.emplace_back("w", number_property("Width")); break;
      case 'h': props.emplace_back("h", number_property("Height")); break;
      default: break;
    }
  }
}

}  // namespace

// JSON Schema's "number" also admits fractions, which positions and sizes need. Slide numbers and
// shape ids use it too, so the schema does not by itself keep them whole.
json number_property(std::string_view description) {
  return json{{"type", "number"}, {"description", std::string(description)}};
}

json string_property(std::string_view description) {
  return json{{"type", "string"}, {"description", std::string(description)}};
}

// Views are copied into strings here, so callers may pass temporaries such as a concatenated
// description. `properties` is taken by value because its schemas are moved out below. Names in
// `required` are not checked against `properties`; a misspelt one would demand an argument that
// the schema never describes.
json tool_definition(std::string_view name, std::string_view description, Props properties,
                     std::vector<std::string_view> required) {
  // Starts as an explicit object: a default json is null, and a tool without arguments such as
  // inspect_document must still show "properties" as {}.
  json props = json::object();
  // The json object sorts its keys, so the order in which a caller lists properties does not reach
  // the output. If a key came twice, the later schema would replace the earlier one.
  for (auto& [key, schema] : properties) props[key] = std::move(schema);
  // Explicitly an array for the same reason: with nothing required, as in add_slide, the value is
  // [] and not null.
  json req = json::array();
  for (std::string_view r : required) req.push_back(std::string(r));
  return json{{"name", std::string(name)},
              {"description", std::string(description)},
              {"inputSchema", json{{"type", "object"}, {"properties", std::move(props)}, {"required", std::move(req)}}}};
}

std::vector<json> ai_tool_definitions() {
  std::string designs;
  // Joins the names as "Talvo, Klar, Klassisch, ..."; the separator goes in front of each name but
  // the first, so none trails. The set_design text thus follows kDesignNames by itself when a
  // design is added.
  for (std::string_view d : kDesignNames) {
    if (!designs.empty()) designs += ", ";
    designs += d;
  }
  std::vector<json> tools;
  // Matches the number of push_back calls below. It only spares reallocations, so a further tool
  // would still fit.
  tools.reserve(19);

  tools.push_back(tool_definition(
      "inspect_document", "The presentation: size, design, layouts and every slide with its title and shapes.", {}, {}));
  tools.push_back(tool_definition(
      "inspect_slide", "One slide in detail: every shape with id, kind, position and size in points, and its text.",
      {{"slide", number_property(kSlide)}}, {"slide"}));
  // Nothing is required, so a call without arguments fits the schema. The layout list is wrapped
  // in std::string because a literal and a string_view cannot be joined with +.
  tools.push_back(tool_definition(
      "add_slide",
      "Adds a slide. Layouts: " + std::string(kLayoutListText) + ". `body` lines become bullet points.",
      {{"layout", string_property("Layout name")},
       {"title", string_property("Title")},
       {"body", string_list("Bullet points")},
       {"at", number_property("Position, 1 = first (default: after the current slide)")},
       {"notes", string_property("Speaker notes")}},
      {}));
  tools.push_back(tool_definition("delete_slide", "Deletes a slide.", {{"slide", number_property(kSlide)}}, {"slide"}));
  tools.push_back(tool_definition("move_slide", "Moves a slide to another position.",
                                  {{"slide", number_property(kSlide)}, {"to", number_property("New position, 1 = first")}},
                                  {"slide", "to"}));
  tools.push_back(
      tool_definition("go_to_slide", "Shows a slide in the window.", {{"slide", number_property(kSlide)}}, {"slide"}));
  // `shape` and `placeholder` are two ways to name the target, so neither can be listed as
  // required. The schema therefore also accepts a call with both or with neither.
  tools.push_back(tool_definition(
      "set_text",
      "Replaces the text of a shape or placeholder; new lines start new paragraphs (bullets stay as the placeholder "
      "has them).",
      {{"slide", number_property(kSlide)},
       {"shape", number_property(kShape)},
       {"placeholder", string_property("Instead of `shape`: title, subtitle or body")},
       {"text", string_property("The new text")}},
      {"slide", "text"}));
  {
    // Built as a local Props because add_frame appends to an existing list. The frame has no h:
    // the model is offered position and width only.
    Props p{{"slide", number_property(kSlide)}, {"text", string_property("Text")}};
    add_frame(p, "xyw");
    p.emplace_back("size", number_property("Font size in points"));
    tools.push_back(tool_definition("add_text_box",
                                    "Adds a text box. Positions and sizes in points; the slide is 960 x 540 (16:9) "
                                    "unless inspect_document says otherwise.",
                                    std::move(p), {"slide", "text"}));
  }
  {
    // Here "shape" is a text, the preset to draw. In update_shape, format_text and the other
    // editing tools the same key is the numeric id of an existing shape.
    Props p{{"slide", number_property(kSlide)}, {"shape", string_property("Preset name")}};
    add_frame(p, "xywh");
    p.emplace_back("text", string_property("Text inside"));
    p.emplace_back("color", string_property(kColour));
    tools.push_back(tool_definition(
        "add_shape",
        "Adds a shape: rect, roundRect, ellipse, triangle, diamond, pentagon, hexagon, star5, rightArrow, leftArrow, "
        "chevron, homePlate, heart, cloud, wedgeRectCallout, line, straightConnector1 (arrow), flowChartProcess, "
        "flowChartDecision and other PowerPoint preset names.",
        std::move(p), {"slide", "shape"}));
  }
  {
    // Only the target is required, so a call can name just what changes, for example slide 2,
    // shape 5 and x 40. "line" takes a colour here, whereas in add_shape the word is a preset
    // name.
    Props p{{"slide", number_property(kSlide)}, {"shape", number_property(kShape)}};
    add_frame(p, "xywh");
    p.emplace_back("rotation", number_property("Degrees"));
    p.emplace_back("fill", string_property(kColour));
    p.emplace_back("line", string_property(kColour));
    p.emplace_back("opacity", number_property("0 to 1"));
    tools.push_back(tool_definition("update_shape", "Moves, resizes, rotates or recolours a shape.", std::move(p),
                                    {"slide", "shape"}));
  }
  tools.push_back(tool_definition("format_text", "Formats all text of a shape.",
                                  {{"slide", number_property(kSlide)},
                                   {"shape", number_property(kShape)},
                                   {"bold", flag()},
                                   {"italic", flag()},
                                   {"underline", flag()},
                                   {"size", number_property("Points")},
                                   {"color", string_property(kColour)},
                                   {"font", string_property("Font name")},
                                   {"align", string_property("left, center, right or justify")}},
                                  {"slide", "shape"}));
  tools.push_back(tool_definition("delete_shape", "Deletes a shape.",
                                  {{"slide", number_property(kSlide)}, {"shape", number_property(kShape)}},
                                  {"slide", "shape"}));
  {
    // Two nested arrays: the outer one holds rows, the inner one the cells of a row. Cells are
    // strings, so a figure is passed as "12", not 12.
    json rows{{"type", "array"},
              {"items", json{{"type", "array"}, {"items", json{{"type", "string"}}}}},
              {"description", "Rows of cell texts"}};
    Props p{{"slide", number_property(kSlide)}, {"rows", std::move(rows)}};
    add_frame(p, "xyw");
    tools.push_back(
        tool_definition("insert_table", "Adds a table; the first row is the header.", std::move(p), {"slide", "rows"}));
  }
  {
    // Schema of one series, for example {"name": "A", "values": [3, 5]}. Only the values are
    // required; json::array spells out that the single entry is a list.
    json series_item{{"type", "object"},
                     {"properties", json{{"name", string_property("Series name")},
                                         {"values", json{{"type", "array"}, {"items", json{{"type", "number"}}}}}}},
                     {"required", json::array({"values"})}};
    // The chart type is optional, and its allowed words appear in the tool description below, not
    // at the property.
    Props p{{"slide", number_property(kSlide)},
            {"type", string_property("Chart type")},
            {"title", string_property("Title")},
            {"categories", string_list("")},
            {"series", json{{"type", "array"}, {"items", std::move(series_item)}}}};
    add_frame(p, "xywh");
    tools.push_back(tool_definition("insert_chart", "Adds a chart: column, bar, line, area, pie, doughnut or scatter.",
                                    std::move(p), {"slide", "categories", "series"}));
  }
  tools.push_back(tool_definition("set_notes", "Sets the speaker notes of a slide.",
                                  {{"slide", number_property(kSlide)}, {"text", string_property("Notes")}},
                                  {"slide", "text"}));
  // The joined description is a temporary that lives until this statement ends; tool_definition
  // has copied it by then.
  tools.push_back(tool_definition("set_design", "Changes the design of the whole presentation: " + designs + ".",
                                  {{"name", string_property("Design name")}}, {"name"}));
  // Uses its own slide text since 0 is allowed here. The duration may be left out; slide and type
  // may not.
  tools.push_back(tool_definition(
      "set_transition",
      "Sets the transition into a slide (or all slides): none, fade, push, wipe, cover, reveal, split, zoom, dissolve, "
      "flip, cut, flash, randombars, blinds, checker, comb, circle, diamond, doors, window, gallery.",
      {{"slide", number_property("Slide number; 0 = all slides")},
       {"type", string_property("Transition")},
       {"duration", number_property("Seconds")}},
      {"slide", "type"}));
  // class, start and direction are optional refinements; a call with slide, shape and effect is
  // complete.
  tools.push_back(tool_definition(
      "add_animation",
      "Animates a shape: entrance or exit effects appear, fade, fly, float, wipe, zoom, split, bounce; emphasis effects "
      "pulse, spin, grow, teeter.",
      {{"slide", number_property(kSlide)},
       {"shape", number_property(kShape)},
       {"effect", string_property("Effect")},
       {"class", string_property("entrance, emphasis or exit")},
       {"start", string_property("click, with or after (the previous)")},
       {"direction", string_property("left, right, up or down (where it comes from)")}},
      {"slide", "shape", "effect"}));
  tools.push_back(tool_definition("set_background", "Sets the background colour of a slide (0 = all slides).",
                                  {{"slide", number_property("Slide number; 0 = all")}, {"color", string_property(kColour)}},
                                  {"slide", "color"}));
  return tools;
}

}  // namespace lumivo_cloud
