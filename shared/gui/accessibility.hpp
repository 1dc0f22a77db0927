#pragma once
// The accessibility recorder: ImGui keeps no tree of what a frame showed, so
// each widget of ours notes its role, name and state here. Tests read the
// record of a window's last frame to find and check widgets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/types.hpp"

namespace gui {

enum class Role : std::uint8_t {
  Unknown, Window, Panel, Label, Button, CheckBox, RadioButton, TextInput, Link, Image,
  MenuItem, Menu, Tab, Slider, ComboBox, ProgressBar, Separator, Splitter, ToolTip, Dialog
};

// Test seam: a role's name for test messages and for tools that list a
// window's widgets.
std::string_view role_name(Role role);

struct AccessNode {
  Role role = Role::Unknown;
  std::string name;
  bool enabled = true;
  std::optional<Rect> rect;  // window coordinates, when the widget knows it
  Id id;
  bool selected = false;  // an item of a list that is part of the selection
};

class AccessRecorder {
 public:
  void record(AccessNode node) { nodes_.push_back(std::move(node)); }
  void record(Role role, std::string name, bool enabled = true, std::optional<Rect> rect = {}) {
    nodes_.push_back({role, std::move(name), enabled, rect, {}});
  }
  const std::vector<AccessNode>& nodes() const { return nodes_; }
  // Test seam: the first node with this role and name.
  std::optional<AccessNode> find(Role role, std::string_view name) const;
  void clear() { nodes_.clear(); }

 private:
  std::vector<AccessNode> nodes_;
};

}  // namespace gui
