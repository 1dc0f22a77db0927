#pragma once
// The mail engine's plain records — mailboxes, folders, conversations,
// messages, drafts, rules, calendars and events — and the small pure helpers
// every part of the mail client shares (addresses, ids, answer subjects,
// quoting, folder lookup).
//
// Sections:
//   [TIMES]     time values
//   [MAIL]      persons, mailboxes, folders, conversations, messages
//   [DRAFTS]    drafts, uploads, rules
//   [CALENDAR]  calendars, events, free/busy
//   [HELPERS]   addresses, ids, subjects, quoting

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbisk_engine {

// ---- [TIMES] --------------------------------------------------------------

// Unix milliseconds in UTC, signed.
using TimeMs = std::int64_t;

// ---- [MAIL] ---------------------------------------------------------------

struct Person {
  std::string name;     // may be empty
  std::string address;

  // "Name <address>" when the name has a non-blank character, else the address.
  std::string display_text() const;
  // The name when it has a non-blank character, else the address.
  std::string label() const;

  bool operator==(const Person&) const = default;
};

enum class FolderRole : std::uint8_t {
  Inbox = 0,    // "eingang"
  Drafts = 1,   // "entwuerfe"
  Sent = 2,     // "gesendet"
  Archive = 3,  // "archiv"
  Spam = 4,     // "spam"
  Trash = 5,    // "papierkorb"
  Flagged = 6,  // "markiert"
  Custom = 7,   // any other key
};

// The role of a folder key; exact lower-case words, anything else is Custom.
FolderRole role_from_text(std::string_view key);

struct Folder {
  std::string id;  // the folder's key ("rolle")
  std::string name;
  std::uint32_t unread = 0;
  std::uint32_t total = 0;
  FolderRole role = FolderRole::Custom;

  bool operator==(const Folder&) const = default;
};

enum class Importance : std::uint8_t { Low = 0, Normal = 1, High = 2 };

// The auto-reply settings of a mailbox.
struct Absence {
  std::optional<TimeMs> from;
  std::optional<TimeMs> until;
  std::string subject;
  std::string text;
  bool enabled = false;  // switched on by the user
  bool active = false;   // reported as in effect by the service

  bool operator==(const Absence&) const = default;
};

// ---- [DRAFTS] (rules are part of the mailbox) -----------------------------

enum class RuleConditionKind : std::uint8_t {
  From = 0, To = 1, Subject = 2, Text = 3,
  HasAttachment = 4, Important = 5, OnlyToMe = 6, InCc = 7,
};

struct RuleCondition {
  RuleConditionKind kind = RuleConditionKind::From;
  std::string value;  // only for From, To, Subject, Text
  bool operator==(const RuleCondition&) const = default;
};

enum class RuleActionKind : std::uint8_t {
  Move = 0, MarkRead = 1, Flag = 2, Pin = 3, SetCategory = 4, Delete = 5, ForwardTo = 6,
};

struct RuleAction {
  RuleActionKind kind = RuleActionKind::Move;
  std::string value;  // only for Move (folder key), SetCategory (name), ForwardTo (address)
  bool operator==(const RuleAction&) const = default;
};

struct Rule {
  std::string id;
  std::string name;
  std::vector<RuleCondition> conditions;
  std::vector<RuleAction> actions;
  bool enabled = true;
  bool stop = false;  // stop after this rule
  // The rule exactly as the service sent it (compact JSON) when it holds a
  // condition or action this client does not know; empty otherwise. Such a
  // rule is shown read-only and written back unchanged, so saving the list
  // never drops a condition and widens what the rule does.
  std::string kept_json;
  bool operator==(const Rule&) const = default;
};

struct Mailbox {
  std::string id;
  std::string address;
  std::string name;
  bool shared = false;
  bool suspended = false;
  std::vector<Person> senders;  // addresses the user may send from, main one first
  std::string signature;
  std::vector<Folder> folders;
  std::optional<std::uint32_t> quota_mb;
  std::uint64_t used_bytes = 0;
  Absence absence;
  std::vector<Rule> rules;
  bool external = false;  // connected from another provider
  std::string provider;
  std::optional<std::string> sync_error;

  bool operator==(const Mailbox&) const = default;
};

struct ThreadSummary {
  std::string id;
  std::string subject;
  std::string preview;
  TimeMs date = 0;
  std::uint32_t unread = 0;
  std::uint32_t count = 1;
  std::vector<Person> participants;
  std::optional<Person> from;
  bool own = false;
  bool has_attachment = false;
  bool flagged = false;
  bool pinned = false;
  bool failed = false;
  std::vector<std::string> categories;
  Importance importance = Importance::Normal;
  std::optional<std::string> draft_id;
  std::optional<TimeMs> snoozed_until;
  bool invitation = false;

  bool operator==(const ThreadSummary&) const = default;
};

enum class DeliveryState : std::uint8_t { Delivered = 0, Pending = 1, Partial = 2, Failed = 3 };

struct DeliveryFailure {
  std::string address;
  std::string reply;  // the answer given for that address
  bool operator==(const DeliveryFailure&) const = default;
};

struct Delivery {
  DeliveryState state = DeliveryState::Delivered;
  std::vector<DeliveryFailure> failures;
  bool operator==(const Delivery&) const = default;
};

struct FollowUp {
  std::optional<TimeMs> due;
  bool done = false;
  bool operator==(const FollowUp&) const = default;
};

enum class Answer : std::uint8_t { Open = 0, Accepted = 1, Tentative = 2, Declined = 3 };

enum class InvitationKind : std::uint8_t { Reply, Request, Cancellation };

struct Invitation {
  InvitationKind kind = InvitationKind::Request;
  Answer reply_answer = Answer::Open;  // the attendee's answer when kind is Reply
  std::string title;
  TimeMs start = 0;
  TimeMs end = 0;
  bool all_day = false;
  std::string location;
  std::optional<Person> organizer;
  std::optional<std::string> event_id;
  Answer my_answer = Answer::Open;
  bool series = false;

  bool operator==(const Invitation&) const = default;
};

struct Attachment {
  std::string id;
  std::string name;
  std::string mime_type;
  std::uint64_t size = 0;
  bool is_inline = false;  // shown inside the body ("inline")
  std::optional<std::string> content_id;
  bool operator==(const Attachment&) const = default;
};

struct Message {
  std::string id;
  std::string mailbox_id;
  std::string thread_id;
  std::string folder;
  std::string subject;
  std::optional<Person> from;
  std::vector<Person> to, cc, bcc, reply_to;
  TimeMs date = 0;
  std::string preview;
  std::string text;
  bool has_html = false;
  std::vector<Attachment> attachments;
  bool read = false;
  bool flagged = false;
  bool answered = false;
  bool forwarded = false;
  bool pinned = false;
  bool outgoing = false;
  std::optional<Delivery> delivery;
  bool suspicious = false;
  bool spam = false;
  std::vector<std::string> categories;
  Importance importance = Importance::Normal;
  std::optional<FollowUp> follow_up;
  bool receipt_requested = false;
  std::optional<Invitation> invitation;

  bool operator==(const Message&) const = default;
};

struct Category {
  std::string name;
  std::uint8_t color = 0;
  bool operator==(const Category&) const = default;
};

struct SearchHit {
  std::string id, mailbox_id, thread_id, folder, subject;
  std::optional<Person> from;
  std::vector<Person> to;
  TimeMs date = 0;
  std::string preview;
  bool outgoing = false;
  std::optional<std::string> excerpt;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> marks;
  bool operator==(const SearchHit&) const = default;
};

enum class ContactKind : std::uint8_t { Other = 0, Shared = 1, Saved = 2 };

struct Contact {
  Person person;
  ContactKind kind = ContactKind::Other;
  bool operator==(const Contact&) const = default;
};

// ---- [DRAFTS] -------------------------------------------------------------

enum class ReferenceKind : std::uint8_t { Reply = 0, ReplyAll = 1, Forward = 2 };

struct Reference {
  std::string message_id;
  ReferenceKind kind = ReferenceKind::Reply;
  bool operator==(const Reference&) const = default;
};

struct Upload {
  std::string id;
  std::string name;
  std::uint64_t size = 0;
  bool operator==(const Upload&) const = default;
};

struct Draft {
  std::string id;
  std::string mailbox_id;
  std::string from;  // sender address
  std::vector<Person> to, cc, bcc;
  std::string subject;
  std::string text;
  std::vector<Upload> attachments;
  bool receipt = false;
  Importance importance = Importance::Normal;
  bool no_signature = false;
  bool keep_attachments = true;
  std::optional<Reference> reference;
  std::optional<TimeMs> send_at;
  TimeMs changed = 0;
  bool operator==(const Draft&) const = default;
};

// ---- [CALENDAR] -----------------------------------------------------------

enum class ShowAs : std::uint8_t { Free = 0, Tentative = 1, Busy = 2, Away = 3 };

enum class RecurrenceKind : std::uint8_t { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };

struct MailCalendar {
  std::string id;
  std::string name;
  std::uint8_t color = 0;
  bool own = false;
  bool writable = false;
  bool main = false;
  std::optional<Person> owner;
  bool operator==(const MailCalendar&) const = default;
};

struct Attendee {
  Person person;
  bool optional = false;
  Answer answer = Answer::Open;
  bool operator==(const Attendee&) const = default;
};

struct Recurrence {
  std::optional<TimeMs> until;            // no occurrence starts after it
  std::vector<std::uint8_t> weekdays;     // 0 Monday .. 6 Sunday; weekly only
  std::optional<std::uint32_t> count;     // most occurrences, from the first
  std::uint32_t interval = 1;             // 0 counts as 1
  RecurrenceKind kind = RecurrenceKind::Daily;
  bool operator==(const Recurrence&) const = default;
};

struct CalendarEvent {
  std::string id;
  std::string calendar_id;
  std::string title;
  std::string location;
  std::string notes;
  TimeMs start = 0;
  TimeMs end = 0;
  bool all_day = false;
  std::optional<Person> organizer;
  std::vector<Attendee> attendees;
  std::optional<std::uint32_t> reminder;  // minutes before the start
  std::optional<Recurrence> recurrence;
  ShowAs show_as = ShowAs::Busy;
  bool is_private = false;  // "privat"
  std::optional<std::string> category;
  std::optional<std::string> series_id;
  std::optional<TimeMs> planned_start;
  std::optional<Answer> my_answer;
  bool cancelled = false;
  bool operator==(const CalendarEvent&) const = default;
};

struct BusySlot {
  TimeMs from = 0;
  TimeMs until = 0;
  ShowAs show_as = ShowAs::Busy;
  bool operator==(const BusySlot&) const = default;
};

struct FreeBusy {
  std::string address;
  bool no_calendar = false;
  std::vector<BusySlot> slots;
  bool operator==(const FreeBusy&) const = default;
};

// ---- [HELPERS] ------------------------------------------------------------

// One recipient entry ("Name <a@b.c>", "a@b.c") as a person with the address
// lower-cased; none when the address is not plausible.
std::optional<Person> parse_address(std::string_view entry);

// Each byte mapped to the URL-safe Base64 alphabet by its low six bits.
std::string bytes_to_id_text(const std::uint8_t* bytes, std::size_t count);
std::string bytes_to_id_text(const std::vector<std::uint8_t>& bytes);

// 22 characters from 22 cryptographically random bytes.
std::string new_id();

// "AW: …" / "WG: …" unless the subject already carries such a prefix.
std::string reply_subject(ReferenceKind kind, std::string_view subject);

// Every line prefixed with "> " and ended by a line feed.
std::string quote_lines(std::string_view text);

// Line feeds, carriage returns and double quotes replaced by "_".
std::string header_safe_file_name(std::string_view name);

// The first folder whose key equals `id`, byte for byte.
std::optional<Folder> find_folder(const std::vector<Folder>& folders, std::string_view id);
std::optional<Folder> find_folder(const Mailbox& mailbox, std::string_view id);

}  // namespace orbisk_engine
