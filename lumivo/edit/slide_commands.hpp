#pragma once
// The structural edits of a presentation: slides (new, duplicate, delete,
// hide, move), sections, shapes (delete, duplicate, stacking, group,
// ungroup) and the inserted items (slide number, date, comment); and the
// slide-level primitives the inserts use. Each edit is one plain undo step;
// a command whose precondition fails does nothing at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;
class EditHost;

// ---- primitives (each takes one plain snapshot; the slide index must be valid)
void set_slide_background(EditState& s, std::size_t slide, std::optional<lumivo_model::Fill> fill);
void add_shape_to_slide(EditState& s, std::size_t slide, lumivo_model::Shape shape);
void replace_shape_on_slide(EditState& s, std::size_t slide, std::size_t index, lumivo_model::Shape shape);
void toggle_slide_hidden(EditState& s, std::size_t slide);
void move_slide(EditState& s, std::size_t from, std::size_t to);
lumivo_model::Slide remove_slide(EditState& s, std::size_t slide);
std::size_t insert_slide_after(EditState& s, std::uint64_t layout, std::size_t slide);
std::size_t add_section(EditState& s, std::uint64_t slide_id, std::string name);
void remove_section(EditState& s, std::optional<lumivo_model::SectionRange> range, bool with_slides,
                    std::size_t section);
void add_comment(EditState& s, std::string author, std::size_t slide);
void reorder_selected_shapes(EditState& s, std::size_t slide, std::uint8_t code, const std::vector<std::uint64_t>& ids);
std::optional<std::uint64_t> group_selected(EditState& s, std::size_t slide, const std::vector<std::uint64_t>& ids);
void ungroup_selected(EditState& s, std::size_t slide, const std::vector<std::uint64_t>& ids,
                      std::vector<std::uint64_t>& out);
void duplicate_selected_shapes(EditState& s, const std::vector<std::uint64_t>& ids, std::size_t slide,
                               std::vector<std::uint64_t>& out);
void delete_shapes(EditState& s, std::size_t slide, const std::vector<std::uint64_t>& ids);
// Top-level shapes of the list that are not locked; group members stay.
void remove_unlocked_shapes(lumivo_model::Slide& slide, const std::vector<std::uint64_t>& ids);
void remove_animations_of_shapes(std::vector<lumivo_model::Anim>& anims, const std::vector<std::uint64_t>& ids);

// ---- commands
void new_slide(EditState& s, std::optional<std::uint64_t> layout);  // 70
void duplicate_slide(EditState& s);                                  // 71
void delete_slide(EditState& s);                                     // 72
void hide_slide(EditState& s);                                       // 73
void move_slide_command(EditState& s, std::uint64_t from, std::uint64_t to);  // 74
void add_section_command(EditState& s, EditHost& host);              // 36
void remove_section_command(EditState& s, std::uint64_t section, bool with_slides);  // 44
void delete_selected_shapes(EditState& s);                           // 68
void duplicate_command(EditState& s);                                // 67
void stacking_command(EditState& s, std::uint8_t code);              // 103 to 106
void group_command(EditState& s);                                    // 107
void ungroup_command(EditState& s);                                  // 108
void insert_slide_number(EditState& s);                              // 81
void insert_date(EditState& s, EditHost& host);                      // 26
void insert_comment(EditState& s, EditHost& host);                   // 82

// Today's local date as the interface writes it: day.month.year, or
// day/month/year in English.
std::string today_text(const EditHost& host);
std::string date_text(std::string_view year, std::string_view month, std::string_view day, bool english);

}  // namespace lumivo_edit
