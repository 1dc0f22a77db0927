/*
 * Draws the scrolling part of the left column and turns clicks, menu choices and drops in it into
 * changes of the client state. folder_sidebar builds the favourites and the mailbox trees from
 * nav_row and section_label and notes most wishes in a SidebarRequests. apply_sidebar_requests
 * carries them out after the last row, because some of them change lists that the drawing walks.
 * Collapsing a mailbox and dropping conversations act at once instead; a drop reaches the client
 * as thread ids split out of one text, with drop_action choosing what the folder does with them.
 */
#include "orbisk/ui/sidebar.hpp"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "orbisk/app/list_ops.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/motion.hpp"
#include "orbisk/ui/shell.hpp"
#include "orbisk/ui/text.hpp"

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using orbisk_app::ClientState;
using FolderRef = SidebarRequests::FolderRef;

ImU32 col(Color c) { return straight(c).to_imgui(); }

constexpr Color kColumnMuted = rgb(0x8e9bae);
constexpr Color kRowLabel = rgb(0xcfd3d6);
constexpr Color kRowCount = rgb(0xe8b862);
// nav_row scales this fill by how far the hover has faded in, then blends it towards kRowSelected
// for a selected row.
constexpr Color kRowHover{31, 51, 82, 255};
constexpr Color kRowSelected = rgb(0x2a436a);

// Goes by position: the icon byte is the role's number plus 2, so role 0 gives icon 2 and role 3
// gives icon 5. The icons must therefore stand in the same order as the roles; moving an entry in
// either one shifts the pictures.
std::uint8_t folder_icon(oe::FolderRole role) { return std::uint8_t(std::uint8_t(role) + 2); }

// Mailbox and folder id must both match, so an equal folder id in another mailbox is not taken for
// the favourite.
bool is_favourite(const orbisk_app::Prefs& prefs, const std::string& mailbox, const std::string& folder) {
  return std::find(prefs.favorites.begin(), prefs.favorites.end(), std::pair{mailbox, folder}) != prefs.favorites.end();
}

// Holds from the moment a search runs and for as long as a result is kept; a result without hits
// still counts, because only its presence is asked.
bool shows_search(const ClientState& c) { return c.search_hits.has_value() || c.searching; }

// While a search is shown no row is marked, although mailbox_id and folder still name a folder.
bool is_current(const ClientState& c, const std::string& mailbox, const std::string& folder) {
  return c.mailbox_id == mailbox && c.folder == folder && !shows_search(c);
}

// Swaps the spacing the toolkit put after the last item for exactly `h`: with a style spacing of
// 8, gap(12) moves the cursor down by 4 more. Call it right after an item, or there is no spacing
// to take back.
void gap(float h) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + h); }

}  // namespace

// ---- [PAYLOAD] --------------------------------------------------------------------

std::string thread_drag_payload(const std::vector<std::string>& ids) {
  // The ids "a" and "b" become "a", a line feed and "b". An id must not contain a line feed
  // itself, since the reader would split it in two.
  std::string out;
  for (const auto& id : ids) {
    if (!out.empty()) out += '\n';
    out += id;
  }
  return out;
}

std::vector<std::string> parse_thread_drag_payload(std::string_view payload) {
  std::vector<std::string> ids;
  while (!payload.empty()) {
    std::size_t nl = payload.find('\n');
    std::string_view id = payload.substr(0, nl);
    // Empty pieces are dropped, so doubled or trailing line feeds do no harm, and an empty payload
    // gives an empty list.
    if (!id.empty()) ids.emplace_back(id);
    // The last id has no line feed after it. Leaving here is needed: npos + 1 wraps to 0, so the
    // line below would remove nothing and the loop would never end.
    if (nl == std::string_view::npos) break;
    payload.remove_prefix(nl + 1);
  }
  return ids;
}

// ---- [ROWS] ---------------------------------------------------------------------------

std::string nav_count_text(std::uint32_t count) {
  if (count == 0) return {};
  if (count >= 1000) return "999+";
  return std::to_string(count);
}

// The item is added first because a drop target attaches to the last item, and painting comes last
// so that it knows the hover and drop state. A row scrolled out of view skips only the painting;
// its fades and its accessibility record are still kept up.
NavRowResponse nav_row(gui::Frame& ui, std::uint8_t icon, std::string_view label, std::uint32_t count, bool selected,
                       bool drop_target) {
  ui.ui();
  gui::Context& ctx = ui.context();
  NavRowResponse r;
  static_cast<Response&>(r) = detail::add_item(ui, label, {std::max(ImGui::GetContentRegionAvail().x, 1.f), 32});
  if (drop_target && ImGui::BeginDragDropTarget()) {
    // AcceptBeforeDelivery hands out the payload while the button is still held, which is what
    // lets the row show drop_hovered. The toolkit's own frame is switched off because the row
    // draws an amber one.
    if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload(
            kThreadDragPayload, ImGuiDragDropFlags_AcceptBeforeDelivery | ImGuiDragDropFlags_AcceptNoDrawDefaultRect)) {
      r.drop_hovered = true;
      // A drag whose moves waited behind a slow frame with its release
      // started in the frame before the release, too late for the toolkit
      // to have accepted it here while held: the release drops it all the
      // same, once (the toolkit would deliver it in the next frame).
      if (p->IsDelivery() || !ImGui::IsMouseDown(ImGuiMouseButton_Left))
        r.dropped = parse_thread_drag_payload({static_cast<const char*>(p->Data), std::size_t(p->DataSize)});
    }
    ImGui::EndDragDropTarget();
    // Ending the drag here keeps the same ids from being delivered again. They were already copied
    // into strings, so nothing in `r` points into the cleared payload.
    if (r.dropped) ImGui::ClearDragDrop();
  }
  // Two fractions under ids of their own: `lit` follows the selection, `warm` the pointer on a row
  // that is not selected. A shared id would make the two overwrite each other.
  float lit = hover_fraction(ctx, r.id.with("lit"), selected);
  float warm = hover_fraction(ctx, r.id.with("warm"), r.hovered && !selected);
  const gui::Rect row = r.rect;
  // Only the painted fill is inset; the row takes clicks and drops over its full width.
  const gui::Rect bg{{row.min.x + 10, row.min.y + 1}, {row.max.x - 10, row.max.y - 1}};
  if (detail::visible(row)) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (lit > 0 || warm > 0) {
      Color fill = fade(kRowHover, warm);
      if (lit > 0) fill = mix(fill, kRowSelected, lit);
      dl->AddRectFilled(ImVec2(bg.min.x, bg.min.y), ImVec2(bg.max.x, bg.max.y), col(scoped(fill)), 8);
    }
    if (r.drop_hovered)
      dl->AddRect(ImVec2(bg.min.x, bg.min.y), ImVec2(bg.max.x, bg.max.y), col(scoped(palette::kAmber)), 8, 0, 1.5f);
    float cy = row.center().y;
    paint_icon(icon, dl, {{row.min.x + 20, cy - 7.5f}, {row.min.x + 35, cy + 7.5f}},
               scoped(mix(palette::kSelection, palette::kWhite, lit)));
    Color text = mix(kRowLabel, palette::kWhite, std::max(lit, warm));
    FontId font = (selected || count > 0) ? semibold_font(13.5f) : regular_font(13.5f);
    // Room for the label before it is cut. In a row 240 px wide the fill ends at 230 and the label
    // starts at 45, which leaves 151 px beside a count and 179 px without one.
    float limit = bg.max.x - (count > 0 ? 34.f : 6.f) - (row.min.x + 45);
    auto g = elided_galley(ctx, label, font, text, limit);
    paint_galley(dl, ctx, *g, {row.min.x + 45, cy - g->size.y / 2});
    if (count > 0)
      paint_text(dl, ctx, {bg.max.x - 10, cy}, gui::Align::Right, gui::VAlign::Center, nav_count_text(count),
                 bold_font(12), selected ? palette::kWhite : kRowCount);
  }
  if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  // The accessible name carries the count as it is shown, so 1200 unread reads "999+" here too.
  std::string name(label);
  if (count > 0) name += " " + nav_count_text(count);
  ui.access().record({gui::Role::Button, name, true, row, r.id});
  return r;
}

Response section_label(gui::Frame& ui, std::string_view text) {
  ui.ui();
  Response r = detail::add_item(ui, "##section" + std::string(text), {std::max(ImGui::GetContentRegionAvail().x, 1.f), 26});
  if (detail::visible(r.rect)) {
    // Of the 54 px held back, 20 are the left margin and 34 stay free on the right. There
    // folder_sidebar paints its arrow, 11 px wide and centred 22 px from the edge, so a long
    // address never runs under it.
    auto g = elided_galley(ui.context(), text, semibold_font(11.5f), kColumnMuted, r.rect.width() - 54);
    paint_galley(ImGui::GetWindowDrawList(), ui.context(), *g, {r.rect.min.x + 20, r.rect.max.y - 7 - g->size.y});
  }
  ui.access().record({gui::Role::Label, std::string(text), true, r.rect, r.id});
  return r;
}

// ---- [REQUESTS] ---------------------------------------------------------------------------

std::optional<oe::MailAction> drop_action(const oe::Folder& folder) {
  oe::MailAction a;
  switch (folder.role) {
    case oe::FolderRole::Drafts:
    // No action means that the caller does nothing with the drop.
    case oe::FolderRole::Flagged: return std::nullopt;
    case oe::FolderRole::Archive: a.kind = oe::ActionKind::Archive; break;
    case oe::FolderRole::Spam: a.kind = oe::ActionKind::Spam; break;
    case oe::FolderRole::Trash: a.kind = oe::ActionKind::Delete; break;
    // Roles not named above, custom folders among them, get a plain move. It names the target by
    // folder id without a mailbox, which fits folder_sidebar offering drops only within the open
    // mailbox.
    default:
      a.kind = oe::ActionKind::Move;
      a.target_folder = folder.id;
      break;
  }
  return a;
}

// Each step sees what the ones before it left, so mark_all_read compares against a folder opened
// just above. The three dialogs share the one folder_dialog slot: if several were asked for in a
// frame, deletion replaces emptying, which replaces the name dialog.
void apply_sidebar_requests(ClientState& c, SidebarRequests q, const ShellPages& pages) {
  const Lang lang = c.lang();
  if (q.new_mail && pages.open_new_compose) pages.open_new_compose(c);
  if (q.open_folder) c.open_folder(q.open_folder->mailbox_id, q.open_folder->folder_id);
  if (q.toggle_favourite) {
    // Whether to add or remove is decided by the list as it is now, not by the menu text that was
    // drawn. A new favourite goes to the end. Growing the list can move its storage, which the
    // favourites loop refers into, so this must not run inside that loop.
    std::pair ref{q.toggle_favourite->mailbox_id, q.toggle_favourite->folder_id};
    auto& favs = c.prefs.favorites;
    if (std::find(favs.begin(), favs.end(), ref) != favs.end())
      orbisk_app::remove_favorite_folder(favs, ref);
    else
      favs.push_back(std::move(ref));
  }
  if (q.name_dialog) c.folder_dialog = orbisk_app::FolderDialog{std::move(*q.name_dialog)};
  if (q.empty_confirmation) {
    orbisk_app::FolderDialog::Confirm confirm;
    // 0 asks for emptying a folder; folder_sidebar uses 1 for deleting one.
    confirm.kind = 0;
    confirm.mailbox_id = q.empty_confirmation->mailbox_id;
    confirm.folder_id = q.empty_confirmation->folder_id;
    confirm.title = lang.text("Ordner leeren?", "Empty folder?");
    confirm.body = lang.text("Alle E-Mails in diesem Ordner werden endgültig gelöscht.",
                             "All mail in this folder is deleted for good.");
    confirm.button = lang.text("Leeren", "Empty");
    c.folder_dialog = orbisk_app::FolderDialog{std::move(confirm)};
  }
  if (q.delete_confirmation) c.folder_dialog = orbisk_app::FolderDialog{std::move(*q.delete_confirmation)};
  if (q.mark_all_read) {
    const auto& [m, f] = *q.mark_all_read;
    // Only the conversations loaded in the list are marked; another folder is
    // opened instead of being marked blind.
    if (c.mailbox_id == m && c.folder == f && !c.threads.empty()) {
      std::vector<std::string> ids;
      for (const auto& t : c.threads) ids.push_back(t.id);
      oe::MailAction read;
      read.kind = oe::ActionKind::Read;
      c.perform_action(std::move(ids), std::move(read));
    } else {
      // Also reached when the folder is open but its list is empty. Nothing is marked on this
      // path; the user has to ask again once conversations are listed.
      c.open_folder(m, f);
    }
  }
}

// ---- [SIDEBAR] ------------------------------------------------------------------------------

void folder_sidebar(ClientState& c, gui::Frame& ui, const ShellPages& pages) {
  ui.ui();
  // The calendar page leaves before any mail row is drawn, even if no calendar sidebar was handed
  // over; the area then stays blank.
  if (c.prefs.page == orbisk_app::Page::Calendar) {
    if (pages.calendar_sidebar) {
      ImVec2 p = ImGui::GetCursorScreenPos();
      ImVec2 avail = ImGui::GetContentRegionAvail();
      pages.calendar_sidebar(c, ui, gui::Rect::from_min_size({p.x, p.y}, {avail.x, avail.y}));
    }
    return;
  }
  const Lang lang = c.lang();
  SidebarRequests q;

  // 1. New mail.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 14);
  if (button(ui, ButtonKind::create, icon_byte(Icon::Edit), lang.text("Neue E-Mail", "New mail"), 34).clicked)
    q.new_mail = true;
  gap(12);

  // A copy, so that a drop, which calls perform_action in the middle of the loop below, cannot
  // change the folders being walked. Before the start data is there the list is empty and no
  // folder rows appear.
  const std::vector<oe::Mailbox> mailboxes = c.start_data ? c.start_data->mailboxes : std::vector<oe::Mailbox>{};
  // Gives either both pointers or neither. They point into the copy above and must not outlive
  // this call.
  auto find_folder = [&](const std::string& m, const std::string& f) -> std::pair<const oe::Mailbox*, const oe::Folder*> {
    for (const auto& mb : mailboxes)
      if (mb.id == m)
        for (const auto& fo : mb.folders)
          if (fo.id == f) return {&mb, &fo};
    return {nullptr, nullptr};
  };

  // 2. Favourites.
  if (!c.prefs.favorites.empty()) {
    section_label(ui, lang.text("Favoriten", "Favourites"));
    for (const auto& [m, f] : c.prefs.favorites) {
      auto [mb, fo] = find_folder(m, f);
      // A favourite whose folder is not in the current data is passed over but stays in the
      // preferences, so it shows again when the folder does.
      if (!mb || !fo) continue;
      std::string label = folder_display_name(lang, *fo);
      // With several mailboxes the part before the at sign tells equal folder names apart, as in
      // "Inbox · info". An address without an at sign is added whole.
      if (mailboxes.size() > 1) label += " \u00b7 " + mb->address.substr(0, mb->address.find('@'));
      // The "fav" prefix keeps this row's id apart from the same folder's row in the tree below.
      ImGui::PushID(("fav" + m + "\n" + f).c_str());
      NavRowResponse row = nav_row(ui, folder_icon(fo->role), label, fo->unread, is_current(c, m, f));
      if (row.clicked) q.open_folder = FolderRef{m, f};
      context_menu(ui, [&] {
        if (plain_menu_item(ui, icon_byte(Icon::Close), lang.text("Aus Favoriten entfernen", "Remove from favourites"))
                .clicked) {
          q.toggle_favourite = FolderRef{m, f};
          close_menu();
        }
      });
      ImGui::PopID();
    }
    gap(8);
  }

  // 3. Mailboxes.
  for (const auto& mb : mailboxes) {
    ImGui::PushID(mb.id.c_str());
    bool collapsed = std::find(c.prefs.collapsed.begin(), c.prefs.collapsed.end(), mb.id) != c.prefs.collapsed.end();
    std::string heading = mb.shared ? mb.address + " (" + std::string(lang.text("gemeinsam", "shared")) + ")" : mb.address;
    Response head = section_label(ui, heading);
    paint_icon(collapsed ? Icon::ChevronRight : Icon::ChevronDown, ImGui::GetWindowDrawList(),
               {{head.rect.max.x - 22 - 5.5f, head.rect.max.y - 13 - 5.5f},
                {head.rect.max.x - 22 + 5.5f, head.rect.max.y - 13 + 5.5f}},
               scoped(kColumnMuted));
    if (head.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
    // `collapsed` keeps the value read before the click, so the folders appear or vanish from the
    // next frame on.
    if (head.clicked) {
      auto& list = c.prefs.collapsed;
      if (collapsed)
        orbisk_app::remove_from_string_list(list, mb.id);
      else
        list.push_back(mb.id);
    }
    context_menu(ui, [&] {
      if (plain_menu_item(ui, icon_byte(Icon::Add), lang.text("Neuer Ordner", "New folder")).clicked) {
        // An empty name and no folder id stand for a new folder; the rename entry further down
        // fills in both.
        q.name_dialog = orbisk_app::FolderDialog::Name{mb.id, "", std::nullopt};
        close_menu();
      }
    });
    if (!collapsed) {
      if (mb.suspended) {
        // Indents the notice by 20 px to line up with the heading's text. The folders of a
        // suspended mailbox are still listed below it.
        ImGui::Dummy(ImVec2(20, 0));
        ImGui::SameLine(0, 0);
        text_label(ui, lang.text("Dieses Postfach ist gesperrt.", "This mailbox is suspended."), regular_font(12.5f),
                   kColumnMuted);
      }
      for (const auto& fo : mb.folders) {
        ImGui::PushID(fo.id.c_str());
        // Drafts counts all it holds: three drafts that are all read show 3, where another folder
        // would show nothing.
        std::uint32_t count = fo.role == oe::FolderRole::Drafts ? fo.total : fo.unread;
        bool own_mailbox = mb.id == c.mailbox_id;
        NavRowResponse row = nav_row(ui, folder_icon(fo.role), folder_display_name(lang, fo), count,
                                     is_current(c, mb.id, fo.id), own_mailbox);
        if (row.clicked) q.open_folder = FolderRef{mb.id, fo.id};
        // Drafts and Flagged rows accept the drop like the others, but drop_action gives nothing
        // for them and the conversations stay where they are.
        if (row.dropped && own_mailbox)
          if (auto action = drop_action(fo)) c.perform_action(std::move(*row.dropped), std::move(*action));
        context_menu(ui, [&] {
          bool fav = is_favourite(c.prefs, mb.id, fo.id);
          auto done = [] { close_menu(); };
          if (plain_menu_item(ui, icon_byte(Icon::Pin),
                              fav ? lang.text("Aus Favoriten entfernen", "Remove from favourites")
                                  : lang.text("Zu Favoriten hinzufügen", "Add to favourites"))
                  .clicked) {
            q.toggle_favourite = FolderRef{mb.id, fo.id};
            done();
          }
          if (fo.unread != 0 &&
              plain_menu_item(ui, icon_byte(Icon::Check), lang.text("Alle als gelesen markieren", "Mark all as read"))
                  .clicked) {
            q.mark_all_read = FolderRef{mb.id, fo.id};
            done();
          }
          if (plain_menu_item(ui, icon_byte(Icon::Add), lang.text("Neuer Ordner", "New folder")).clicked) {
            q.name_dialog = orbisk_app::FolderDialog::Name{mb.id, "", std::nullopt};
            done();
          }
          // Emptying deletes for good, so it is offered for these two roles only and leads to a
          // confirmation first.
          if ((fo.role == oe::FolderRole::Spam || fo.role == oe::FolderRole::Trash) &&
              menu_item(ui, icon_byte(Icon::Delete), lang.text("Ordner leeren", "Empty folder"), false, palette::kDanger)
                  .clicked) {
            q.empty_confirmation = FolderRef{mb.id, fo.id};
            done();
          }
          // Only custom folders can be renamed or deleted from here. Rename hands over the current
          // name and the folder id to the dialog that also makes new folders.
          if (fo.role == oe::FolderRole::Custom) {
            if (plain_menu_item(ui, icon_byte(Icon::Edit), lang.text("Umbenennen", "Rename")).clicked) {
              q.name_dialog = orbisk_app::FolderDialog::Name{mb.id, fo.name, fo.id};
              done();
            }
            if (menu_item(ui, icon_byte(Icon::Delete), lang.text("Ordner löschen", "Delete folder"), false,
                          palette::kDanger)
                    .clicked) {
              orbisk_app::FolderDialog::Confirm confirm;
              confirm.kind = 1;
              confirm.mailbox_id = mb.id;
              confirm.folder_id = fo.id;
              confirm.title = lang.text_with("Ordner löschen „{}“?", "Delete folder “{}”?", fo.name);
              confirm.body = lang.text("Die E-Mails des Ordners kommen in den Papierkorb.",
                                       "The folder's mail goes to the trash.");
              confirm.button = lang.text("Löschen", "Delete");
              q.delete_confirmation = std::move(confirm);
              done();
            }
          }
        });
        ImGui::PopID();
      }
      gap(8);
    }
    ImGui::PopID();
  }
  apply_sidebar_requests(c, std::move(q), pages);
}

}  // namespace orbisk_ui
