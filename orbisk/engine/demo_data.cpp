// The built-in demo data set: the office of a small construction firm seen by
// its managing director. Every time is relative to the moment of seeding.
// All names, firms, streets and addresses are made up (example domains).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "orbisk/engine/demo.hpp"
#include "orbisk/engine/text.hpp"

namespace orbisk_engine {

namespace {

// Fills the store with a connected set of mail, a draft, calendars and events, so that the demo
// has content from the start. The people are built first; mail is then added through seed_message
// and attach_files, and events through new_demo_event and at. Mail ages count back from the clock,
// while events are placed on local dates around today and this week's Monday. Thread, folder,
// calendar and event ids are written out by hand and tie the entries together, so changing one
// means changing its partners.
constexpr const char* kFirmDomain = "bau-vogt.example";
constexpr const char* kProperty = "Lindenstraße 12";
constexpr const char* kRoofPlan = "Dachaufsicht_Linden12.pdf";

// A real one-page PDF naming the file, padded with comment lines to exactly
// `size` bytes, so that a demo attachment opens and is as large as its label.
Bytes demo_pdf(const std::string& name, std::uint64_t size) {
  // The name goes into a PDF string in round brackets, so brackets and backslashes need a
  // backslash, and control characters below 0x20 are left out. In UTF-8 the second and later bytes
  // of a character match 10xxxxxx and are skipped: ß is C3 9F and gives a single '?'.
  std::string title;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      if ((u & 0xC0) != 0x80) title.push_back('?');  // one mark per character outside ASCII
    } else if (c == '(' || c == ')' || c == '\\') {
      title += std::string("\\") + c;
    } else if (u >= 0x20) {
      title.push_back(c);
    }
  }
  const std::string page = "BT /F1 18 Tf 72 770 Td (" + title + ") Tj ET\n";
  // The position fixes the object number: entry i becomes object i + 1, and references such as 3 0
  // R or 5 0 R rely on it. Inserting or moving an entry means renumbering them, and a new entry
  // also changes the count of 6 in the tail.
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Length " + std::to_string(page.size()) + " >>\nstream\n" + page + "endstream",
  };
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < std::size(objects); ++i) {
    // Taken before the object is written, because the cross-reference table needs the byte
    // position where each object begins.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const auto tail = [&](std::size_t xref_at) {
    // Six entries: the free entry 0 required at the head, then the five objects. An entry must be
    // exactly 20 bytes long, hence ten digits, five digits, the letter and the space before the
    // line end.
    std::string t = "xref\n0 6\n0000000000 65535 f \n";
    char entry[32];
    for (std::size_t o : offsets) {
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
      t += entry;
    }
    return t + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref_at) + "\n%%EOF\n";
  };
  // The padding moves the table, whose offset is part of the tail.
  std::size_t pad = 0;
  // The padding depends on the length of the tail, and that on the digits of the offset, so both
  // are worked out in rounds until they settle. For 96,300 bytes the offset grows from three
  // digits to five, the tail by two bytes, and the padding shrinks by two. A size below the bare
  // document gives no padding, and the result is then larger than asked.
  for (int round = 0; round < 4; ++round) {
    const std::size_t fixed = out.size() + tail(out.size() + pad).size();
    pad = size > fixed ? std::size_t(size - fixed) : 0;
  }
  for (std::size_t left = pad; left > 0;) {
    const std::size_t line = std::min<std::size_t>(left, 120);
    // A line of n bytes is a percent sign, n - 2 dashes and a newline. With one byte left, n - 2
    // would wrap around, so a bare newline fills it: 241 bytes become 120, 120 and 1.
    out += line == 1 ? std::string("\n") : "%" + std::string(line - 2, '-') + "\n";
    left -= line;
  }
  out += tail(out.size());
  return Bytes(out.begin(), out.end());
}

struct Cast {
  Person me;
  Person management;
  Person info;
  std::vector<Person> colleagues;
  Person client, steel, authority, chamber, tax, bank, spam, family, applicant, crane;
};

Cast make_cast() {
  Cast c;
  c.me = demo_user_person();
  c.management = Person{c.me.name, std::string("geschaeftsfuehrung@") + kFirmDomain};
  c.info = Person{"Vogt Bau", std::string("info@") + kFirmDomain};
  c.colleagues = demo_contacts();
  c.client = Person{"Sabine Wendt", "sabine.wendt@wendt-immobilien.example"};
  c.steel = Person{"Peter Albers", "p.albers@stahlhandel-nord.example"};
  c.authority = Person{"Bauaufsichtsamt Musterstadt", "bauaufsicht@musterstadt.example"};
  c.chamber = Person{"Handwerkskammer Musterland", "rundschreiben@handwerkskammer-musterland.example"};
  c.tax = Person{"Dr. Ulrich Sommer", "u.sommer@steuerkanzlei-sommer.example"};
  c.bank = Person{"Sparkasse Musterstadt Kundenservice", "kundenservice@sparkasse-musterstadt.example"};
  c.spam = Person{"Gewinnbenachrichtigung", "gewinn@lotto-glueck.example"};
  c.family = Person{"Familie Brenner", "brenner.familie@post.example"};
  c.applicant = Person{"Marco Stein", "marco.stein@post.example"};
  c.crane = Person{"", "anfrage@kranverleih-ost.example"};
  return c;
}

// A stored message with the defaults of the data set, appended to the store.
StoredMessage& seed_message(DemoData& d, const DemoClock& clock, const std::string& mailbox,
                            const std::string& thread, const std::string& folder, const std::string& subject,
                            const Person& from, const std::string& body, TimeMs age) {
  const Mailbox* box = d.find_mailbox(mailbox);
  // The first sender is needed below as recipient, so a mailbox without senders stops the program
  // just like an unknown mailbox.
  if (!box || box->senders.empty()) std::abort();  // the data set is built wrongly
  StoredMessage s;
  Message& m = s.message;
  m.id = d.next_id("m");
  m.mailbox_id = mailbox;
  m.thread_id = thread;
  m.folder = folder;
  m.subject = subject;
  m.from = from;
  m.text = body;
  // Mail from one of the mailbox's own sender addresses counts as outgoing. It gets no recipient
  // here and callers set `to` afterwards; incoming mail goes to the first sender address.
  for (const auto& p : box->senders) m.outgoing |= p.address == from.address;
  if (!m.outgoing) m.to = {box->senders.front()};
  m.preview = text::collapse_white_space(body, 140);
  m.date = clock.now() - age;
  m.read = true;
  if (m.outgoing) m.delivery = Delivery{DeliveryState::Delivered, {}};
  d.messages.push_back(std::move(s));
  // The reference is good until the next message is appended, since the vector may then move its
  // elements. Callers therefore have to finish one message before seeding the next.
  return d.messages.back();
}

// The id stays empty until attach_files numbers it. The size is both the figure shown and the
// length demo_pdf aims for.
Attachment sample_pdf_attachment(const std::string& name, std::uint64_t size) {
  return Attachment{"", name, "application/pdf", size, false, std::nullopt};
}

// Adds the entry and its bytes in step, because contents runs parallel to the attachments. Ids
// start at a1 on each call, so calling it twice for one message would repeat them.
void attach_files(StoredMessage& s, const std::vector<Attachment>& files) {
  std::size_t n = 0;
  for (auto a : files) {
    a.id = "a" + std::to_string(++n);
    s.message.attachments.push_back(a);
    s.contents.push_back(demo_pdf(a.name, a.size));
  }
}

// Timed, busy and with a reminder unless the caller changes it. 90 minutes give 5,400,000 ms.
// All-day events pass 0 for start and length and set both ends themselves.
CalendarEvent new_demo_event(std::string id, std::string calendar, std::string title, TimeMs start,
                             std::int64_t minutes) {
  CalendarEvent e;
  e.id = std::move(id);
  e.calendar_id = std::move(calendar);
  e.title = std::move(title);
  e.start = start;
  e.end = start + minutes * 60'000;
  e.reminder = 15;
  e.show_as = ShowAs::Busy;
  return e;
}

// Days count from `base` and may be negative; minutes count from local midnight, so 840 is 14:00.
TimeMs at(const LocalDate& base, std::int64_t days, std::int64_t minutes, Zone zone) {
  auto t = local_ms_from_offsets(base, days, minutes, zone);
  if (!t) std::abort();  // seeded times are far from any clock change
  return *t;
}

}  // namespace

Person demo_user_person() { return Person{"Katrin Vogt", std::string("katrin.vogt@") + kFirmDomain}; }

// The order matters: seeding picks colleagues by index, and the first one also owns a calendar.
// free_busy compares against these addresses.
std::vector<Person> demo_contacts() {
  return {Person{"Jonas Keller", std::string("jonas.keller@") + kFirmDomain},
          Person{"Miriam Haas", std::string("miriam.haas@") + kFirmDomain},
          Person{"Timo Brandt", std::string("timo.brandt@") + kFirmDomain},
          Person{"Sven Lorenz", std::string("sven.lorenz@") + kFirmDomain}};
}

// Expects the store of the base step: the first mailbox is treated as p1, and seeding aborts at
// the first message if p1 is missing or has no sender. Events below also name the calendar k1,
// which is not added here. Running it twice would add the data a second time.
void seed_demo_data(DemoData& d, const DemoClock& clock) {
  const Zone zone = local_zone();
  const Cast c = make_cast();
  const auto& col = c.colleagues;

  // Appended before the reference to the first mailbox is taken; afterwards, a reallocation could
  // leave p1 dangling.
  d.mailboxes.push_back(new_demo_mailbox("p2", c.info.address, c.info.name, true));
  {
    Mailbox& p1 = d.mailboxes.front();
    p1.signature = c.me.name + "\nGeschäftsführung\nVogt Bau GmbH · Hafenweg 7 · 12345 Musterstadt\nTelefon 0123 456780";
    p1.senders.push_back(c.management);
    // A fixed figure of 1340 MiB, not added up from the messages.
    p1.used_bytes = 1'405'091'840;
    // The counts start at 0 and are not updated as mail is seeded; recount_folders computes them.
    // A message lies in the folder by naming this id.
    p1.folders.push_back(Folder{"o-projekte", "Projekte", 0, 0, FolderRole::Custom});
    p1.folders.push_back(Folder{"o-lieferanten", "Lieferanten", 0, 0, FolderRole::Custom});
    // Seeding does not run the rule. The chamber's message further down gets the category by hand
    // and is read by default, the state the rule would leave.
    p1.rules.push_back(Rule{"r-newsletter", "Rundschreiben der Kammer",
                            {RuleCondition{RuleConditionKind::From, "handwerkskammer-musterland"}},
                            {RuleAction{RuleActionKind::SetCategory, "Privat"}, RuleAction{RuleActionKind::MarkRead, ""}},
                            true, false, ""});
  }

  // Shared by three messages from 51 hours, 30 hours and 42 minutes ago, so they form one
  // conversation: request, offer and acceptance.
  const std::string client_thread = "t-wendt";
  const std::string m1_subject = std::string("Angebot Dachsanierung ") + kProperty;

  // ---- m1 to m12
  {
    auto& m = seed_message(d, clock, "p1", client_thread, "eingang", m1_subject, c.client,
                           "Sehr geehrte Frau Vogt,\n\nvielen Dank für die Besichtigung am Dienstag. Wie besprochen "
                           "bitten wir Sie um ein Angebot für die Sanierung des Daches einschließlich der Dämmung "
                           "bis Ende der Woche. Die Pläne des Architekten finden Sie im Anhang.\n\nMit freundlichen "
                           "Grüßen\nSabine Wendt\nWendt Immobilien",
                           183'600'000);
    m.message.answered = true;
    m.message.categories = {"Kunde"};
    attach_files(m, {sample_pdf_attachment(kRoofPlan, 842'113), sample_pdf_attachment("Schnitt_A-A.pdf", 311'840)});
  }
  {
    auto& m = seed_message(d, clock, "p1", client_thread, "gesendet", "AW: " + m1_subject, c.me,
                           "Sehr geehrte Frau Wendt,\n\nanbei erhalten Sie unser Angebot. Die Position Dämmung haben "
                           "wir in zwei Varianten kalkuliert. Für Rückfragen stehe ich Ihnen gern zur "
                           "Verfügung.\n\nMit freundlichen Grüßen\nKatrin Vogt",
                           108'000'000);
    m.message.to = {c.client};
    m.message.cc = {col[0]};
    attach_files(m, {sample_pdf_attachment("Angebot_2026-1187.pdf", 198'400)});
    m.message.categories = {"Kunde", "Angebot"};
  }
  {
    auto& m = seed_message(d, clock, "p1", client_thread, "eingang", "AW: " + m1_subject, c.client,
                           "Sehr geehrte Frau Vogt,\n\ndas Angebot passt. Wir nehmen Variante B mit der stärkeren "
                           "Dämmung. Bitte planen Sie den Beginn in Kalenderwoche 48 ein. Der unterschriebene "
                           "Auftrag folgt morgen.\n\nMit freundlichen Grüßen\nSabine Wendt\nWendt Immobilien",
                           2'520'000);
    m.message.read = false;
    m.message.importance = Importance::High;
    m.message.categories = {"Kunde"};
    // The formatted version stands beside the plain text, from which the preview was already made;
    // it adds a table of sums, a link and a quoted part that the plain text lacks.
    m.html =
        "<div style=\"font-family:Arial,sans-serif;font-size:14px\"><p>Sehr geehrte Frau Vogt,</p>"
        "<p>das Angebot passt. Wir nehmen <b>Variante B</b> mit der stärkeren Dämmung.</p>"
        "<p>Bitte planen Sie den Beginn in <span style=\"color:#a2442c\">Kalenderwoche 48</span> ein. "
        "Der unterschriebene Auftrag folgt morgen.</p>"
        "<table border=\"1\" cellpadding=\"6\" style=\"border-collapse:collapse\">"
        "<tr><th>Position</th><th>Variante</th><th>Summe netto</th></tr>"
        "<tr><td>Dachdeckung</td><td>wie angeboten</td><td>38.400,00 €</td></tr>"
        "<tr><td>Dämmung</td><td>B, 200 mm</td><td>12.950,00 €</td></tr></table>"
        "<p>Mit freundlichen Grüßen<br>Sabine Wendt<br><a href=\"https://wendt-immobilien.example\">"
        "wendt-immobilien.example</a></p>"
        "<blockquote type=\"cite\"><p>Sehr geehrte Frau Wendt,</p><p>anbei erhalten Sie unser Angebot. Die "
        "Position Dämmung haben wir in zwei Varianten kalkuliert.</p></blockquote></div>";
  }
  // Today: the local date of the seeding moment, fixed once for what follows.
  const LocalDate today = [&] {
    auto t = local_datetime_from_ms(clock.now(), zone);
    if (!t) std::abort();
    return t->date();
  }();
  {
    auto& m = seed_message(d, clock, "p1", "t-einladung", "eingang", std::string("Baubesprechung ") + kProperty,
                           col[0],
                           "Hallo Katrin,\n\nmorgen um 14 Uhr ist die Baubesprechung. Bringst du bitte die Pläne von "
                           "Frau Wendt mit?\n\nJonas",
                           7'200'000);
    m.message.read = false;
    Invitation inv;
    inv.kind = InvitationKind::Request;
    inv.title = m.message.subject;
    inv.location = "Besprechungsraum 1";
    inv.organizer = col[0];
    // Must equal the id of the event seeded below: respond_event finds the event by it and writes
    // the answer back into this invitation.
    inv.event_id = "e-besprechung";
    // The event uses the same call, 14:00 tomorrow, and the same length: 5,400,000 ms are its 90
    // minutes. Change both together.
    inv.start = at(today, 1, 840, zone);
    inv.end = inv.start + 5'400'000;
    m.message.invitation = inv;
  }
  {
    auto& m = seed_message(d, clock, "p1", "t-stahl", "eingang", "Lieferverzug Bewehrungsstahl, Lieferschein 55210",
                           c.steel,
                           "Sehr geehrte Frau Vogt,\n\nleider verzögert sich die Lieferung des Bewehrungsstahls um "
                           "drei Werktage. Neuer Liefertermin ist Donnerstag. Wir bitten um Ihr Verständnis.\n\nMit "
                           "freundlichen Grüßen\nPeter Albers",
                           18'000'000);
    m.message.flagged = true;
    m.message.follow_up = FollowUp{at(today, 2, 0, zone), false};
    m.message.categories = {"Baustelle", "Dringend"};
  }
  {
    auto& m = seed_message(d, clock, "p1", "t-amt", "eingang",
                           "Baugenehmigung Az. 63-2026-04417: Nachforderung von Unterlagen", c.authority,
                           "Sehr geehrte Damen und Herren,\n\nfür Ihren Bauantrag fehlen noch der "
                           "Standsicherheitsnachweis und der Entwässerungsplan. Bitte reichen Sie die Unterlagen bis "
                           "zum 28.11.2026 nach.\n\nIm Auftrag\nBauaufsichtsamt Musterstadt",
                           93'600'000);
    m.message.pinned = true;
    attach_files(m, {sample_pdf_attachment("Nachforderung_63-2026-04417.pdf", 96'300)});
  }
  {
    struct Line {
      Person from;
      std::string body;
      TimeMs age;
    };
    const std::vector<Line> lines = {
        {col[1], "Hallo zusammen,\n\nvon zwei Kolonnen fehlen noch die Stundenzettel für Oktober. @Katrin, kannst du "
                 "bitte nachhaken?\n\nDanke\nMiriam",
         259'200'000},
        {col[2], "Meine Kolonne reicht sie heute Abend nach.\n\nTimo", 252'000'000},
        {col[3], "Von uns sind sie seit gestern im System.\n\nSven", 244'800'000},
    };
    // Makes the first subject plain and the later ones answers. normalize_subject drops the
    // prefix, so the subjects still sort as one.
    bool first = true;
    for (const auto& l : lines) {
      auto& m = seed_message(d, clock, "p1", "t-stunden", "eingang",
                             first ? "Stundenzettel Oktober" : "AW: Stundenzettel Oktober", l.from, l.body, l.age);
      m.message.cc = {col[0]};
      first = false;
    }
  }
  {
    auto& m = seed_message(d, clock, "p1", "t-steuer", "eingang", "Unterlagen für den Jahresabschluss 2025", c.tax,
                           "Sehr geehrte Frau Vogt,\n\nfür den Jahresabschluss benötigen wir noch:\n- die Inventurliste "
                           "zum 31.12.2025\n- die Kontoauszüge Dezember\n- die Leasingverträge der neuen "
                           "Fahrzeuge\n\nMit freundlichen Grüßen\nDr. Ulrich Sommer",
                           345'600'000);
    m.html =
        "<p>Sehr geehrte Frau Vogt,</p><p>für den Jahresabschluss benötigen wir noch:</p><ul><li>die Inventurliste "
        "zum 31.12.2025</li><li>die Kontoauszüge Dezember</li><li>die Leasingverträge der neuen Fahrzeuge</li></ul>"
        "<p>Mit freundlichen Grüßen<br><i>Dr. Ulrich Sommer</i></p>";
    m.message.categories = {"Rechnung"};
  }
  {
    auto& m = seed_message(d, clock, "p1", "t-kammer", "eingang",
                           "Rundschreiben November: Neue Regeln zur Arbeitszeiterfassung", c.chamber,
                           "Sehr geehrte Mitgliedsbetriebe,\n\nin diesem Rundschreiben: die neuen Regeln zur "
                           "Arbeitszeiterfassung, Zuschüsse für Ausbildungsbetriebe und die Termine der "
                           "Meisterkurse im Frühjahr.\n\nIhre Handwerkskammer Musterland",
                           518'400'000);
    m.message.categories = {"Privat"};
  }
  seed_message(d, clock, "p1", "t-bank", "eingang", "Ihr neuer Kontoauszug steht bereit", c.bank,
               "Guten Tag,\n\nIhr Kontoauszug Nr. 10/2026 liegt in Ihrem Online-Postfach.\n\nIhre Sparkasse "
               "Musterstadt",
               777'600'000);

  // ---- m13 to m26: older mail to fill the list
  {
    const Person senders[] = {c.client, c.steel, col[1], col[2]};
    const char* subjects[] = {"Aufmaß Erdgeschoss",    "Rechnung 2026-0931",         "Urlaubsplanung Dezember",
                              "Gerüststellung Bergstraße", "Abnahmeprotokoll", "Rückfrage zur Schlussrechnung",
                              "Materialliste Trockenbau"};
    // Fourteen messages from 7 subjects and 4 senders, each pair different; i = 9 takes subject 2
    // and sender 1. The ages run from 12 days in steps of 3 up to 51 days.
    for (int i = 0; i <= 13; ++i) {
      // Each message gets a thread of its own, even where a subject repeats. The cast widens the
      // product: in a 32-bit int it would overflow from i = 9 on.
      auto& m = seed_message(d, clock, "p1", "t-alt" + std::to_string(i), "eingang", subjects[i % 7], senders[i % 4],
                             "Guten Tag,\n\nanbei wie besprochen die Unterlagen. Bitte geben Sie kurz Bescheid, ob "
                             "alles vollständig ist.\n\nViele Grüße",
                             1'036'800'000 + static_cast<TimeMs>(i) * 259'200'000);
      if (i % 3 == 0) {
        attach_files(m, {sample_pdf_attachment("Unterlagen.pdf", 150'000 + static_cast<std::uint64_t>(i) * 9'000)});
      }
    }
  }

  // ---- m27 to m34
  {
    auto& m = seed_message(d, clock, "p1", "t-gesendet1", "gesendet", "Terminbestätigung Abnahme Rohbau", c.me,
                           "Sehr geehrter Herr Albers,\n\nhiermit bestätige ich die Abnahme des Rohbaus am Freitag um "
                           "10 Uhr auf der Baustelle.\n\nMit freundlichen Grüßen\nKatrin Vogt",
                           273'600'000);
    m.message.to = {c.steel};
  }
  {
    auto& m = seed_message(d, clock, "p1", "t-unzustellbar", "gesendet", "Anfrage Kranverleih", c.me,
                           "Guten Tag,\n\nwir benötigen in Kalenderwoche 49 einen Mobilkran mit 40 Tonnen Traglast. "
                           "Bitte senden Sie uns ein Angebot.\n\nMit freundlichen Grüßen\nKatrin Vogt",
                           432'000'000);
    m.message.to = {c.crane};
    // Replaces the Delivered state that seed_message set. The list pairs the failed address with
    // the reply text of the mail server.
    m.message.delivery = Delivery{DeliveryState::Failed, {{c.crane.address, "550 5.1.1 Diese Adresse gibt es nicht."}}};
  }
  seed_message(d, clock, "p1", "t-archiv1", "archiv", "Schlussrechnung Sanierung Ahornweg", c.client,
               "Sehr geehrte Frau Vogt,\n\ndie Schlussrechnung ist bezahlt. Vielen Dank für die gute "
               "Zusammenarbeit.\n\nSabine Wendt",
               3'456'000'000);
  {
    auto& m = seed_message(d, clock, "p1", "t-spam1", "spam", "Sie haben gewonnen! Jetzt Daten bestätigen", c.spam,
                           "Herzlichen Glückwunsch! Bestätigen Sie jetzt Ihre Kontodaten, um den Gewinn zu erhalten.",
                           86'400'000);
    // Lying in the spam folder sets none of these flags, so they are set one by one.
    m.message.suspicious = true;
    m.message.spam = true;
    m.message.read = false;
  }
  seed_message(d, clock, "p1", "t-papier1", "papierkorb", "Wartungsarbeiten am Wochenende", c.bank,
               "Guten Tag,\n\ndas Online-Banking ist am Wochenende zeitweise nicht erreichbar.\n\nIhre Sparkasse",
               691'200'000);
  {
    auto& m = seed_message(d, clock, "p1", "t-projekt1", "o-projekte", "Bauzeitenplan Gartenweg, Stand November",
                           col[0],
                           "Hallo Katrin,\n\nanbei der aktualisierte Bauzeitenplan. Der Estrich verschiebt sich um "
                           "eine Woche.\n\nJonas",
                           604'800'000);
    attach_files(m, {sample_pdf_attachment("Bauzeitenplan_Stand_November.pdf", 420'000)});
  }
  {
    auto& m = seed_message(d, clock, "p2", "t-info1", "eingang", "Anfrage: Anbau eines Wintergartens", c.family,
                           "Guten Tag,\n\nwir möchten an unser Haus einen Wintergarten anbauen lassen und bitten um "
                           "einen Termin vor Ort.\n\nViele Grüße\nFamilie Brenner",
                           10'800'000);
    m.message.read = false;
  }
  {
    auto& m = seed_message(d, clock, "p2", "t-info2", "eingang", "Bewerbung als Maurer", c.applicant,
                           "Sehr geehrte Damen und Herren,\n\nhiermit bewerbe ich mich auf die ausgeschriebene Stelle "
                           "als Maurer. Meine Unterlagen finden Sie im Anhang.\n\nMit freundlichen Grüßen\nMarco Stein",
                           104'400'000);
    attach_files(m, {sample_pdf_attachment("Bewerbung_Stein.pdf", 512'000)});
  }

  // ---- the draft
  {
    Draft dr;
    dr.id = "entwurf-beispiel1";
    dr.mailbox_id = "p1";
    dr.from = c.me.address;
    dr.to = {c.authority};
    dr.subject = "AW: Baugenehmigung Az. 63-2026-04417: Nachforderung von Unterlagen";
    // Breaks off in the middle of the sentence, as a draft still being written does.
    dr.text = "Sehr geehrte Damen und Herren,\n\nanbei übersenden wir den Standsicherheitsnachweis. Der "
              "Entwässerungsplan folgt bis ";
    dr.changed = clock.now() - 72'000'000;
    dr.keep_attachments = false;
    d.drafts.push_back(dr);
  }

  // ---- calendars and events
  d.calendars.push_back(MailCalendar{"k2", "Baustellen", 3, true, true, false, std::nullopt});
  // The three flags are off, writable among them, so save_event and delete_event refuse changes to
  // events in this calendar.
  d.calendars.push_back(MailCalendar{"k3", col[0].name, 5, false, false, false, col[0]});

  const auto today_days = date::sys_days{date::year{today.year} / today.month / today.day};
  // The weekday difference wraps within 0 to 6, so Sunday gives 6 and belongs to the week that
  // began the Monday before; a Thursday gives 3.
  const auto since_monday = (date::weekday{today_days} - date::Monday).count();
  const LocalDate monday = [&] {
    const date::year_month_day ymd{today_days - date::days{since_monday}};
    return LocalDate{static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())};
  }();
  {
    // Begins four weeks before this week's Monday at 8:00, so the calendar shows past occurrences
    // as well as coming ones.
    auto e = new_demo_event("e-jourfixe", "k1", "Jour fixe Bauleitung", at(monday, -28, 480, zone), 45);
    e.recurrence = Recurrence{std::nullopt, {0}, std::nullopt, 1, RecurrenceKind::Weekly};
    e.location = "Besprechungsraum 1";
    e.organizer = c.me;
    e.attendees = {Attendee{col[0], false, Answer::Accepted}, Attendee{col[2], false, Answer::Tentative},
                   Attendee{col[1], true, Answer::Open}};
    d.events.push_back(e);
  }
  {
    auto e = new_demo_event("e-besprechung", "k1", std::string("Baubesprechung ") + kProperty,
                            at(today, 1, 840, zone), 90);
    e.location = "Besprechungsraum 1";
    e.organizer = col[0];
    // The user has to be listed, because respond_event finds the entry to update by address, and
    // my_answer has to be set, or it refuses the answer.
    e.attendees = {Attendee{c.me, false, Answer::Open}, Attendee{col[2], false, Answer::Accepted}};
    e.show_as = ShowAs::Tentative;
    e.my_answer = Answer::Open;
    d.events.push_back(e);
  }
  {
    auto e = new_demo_event("e-wendt", "k1", "Vor-Ort-Termin Frau Wendt", at(today, 0, 600, zone), 60);
    e.location = kProperty;
    e.category = "Kunde";
    d.events.push_back(e);
  }
  {
    auto e = new_demo_event("e-abnahme", "k2", "Abnahme Rohbau Gartenweg", at(monday, 4, 600, zone), 120);
    e.category = "Baustelle";
    d.events.push_back(e);
  }
  {
    auto e = new_demo_event("e-frist", "k1", "Frist Bauaufsicht", at(today, 3, 540, zone), 30);
    e.notes = "Standsicherheitsnachweis und Entwässerungsplan";
    d.events.push_back(e);
  }
  {
    // Listed at 12:30 tomorrow, but shown as free, so free_busy leaves it out.
    auto e = new_demo_event("e-mittag", "k1", "Mittag mit Dr. Sommer", at(today, 1, 750, zone), 60);
    e.show_as = ShowAs::Free;
    d.events.push_back(e);
  }
  {
    auto e = new_demo_event("e-messe", "k1", "Baumesse Musterhausen", 0, 0);
    e.all_day = true;
    e.start = at(monday, 8, 0, zone);
    // The end is the midnight after the last day: days 8 to 11 from Monday cover Tuesday,
    // Wednesday and Thursday of next week.
    e.end = at(monday, 11, 0, zone);
    e.reminder.reset();
    e.show_as = ShowAs::Away;
    d.events.push_back(e);
  }
  {
    auto e = new_demo_event("e-geburtstag", "k1", "Geburtstag Miriam", 0, 0);
    e.all_day = true;
    e.start = at(today, 0, 0, zone);
    // Ends at the next local midnight rather than after 24 hours, which keeps the day whole across
    // a clock change.
    e.end = at(today, 1, 0, zone);
    e.reminder.reset();
    e.show_as = ShowAs::Free;
    e.category = "Privat";
    d.events.push_back(e);
  }
  d.events.push_back(new_demo_event("e-lieferung", "k2", "Lieferung Bewehrungsstahl", at(monday, 3, 420, zone), 60));
  d.events.push_back(new_demo_event("e-jonas1", "k3", "Aufmaß Birkenallee", at(today, 0, 780, zone), 120));
  {
    auto e = new_demo_event("e-sport", "k1", "Lauftreff", at(monday, -14, 1080, zone), 60);
    e.recurrence = Recurrence{std::nullopt, {1, 3}, std::nullopt, 1, RecurrenceKind::Weekly};
    e.is_private = true;
    e.category = "Privat";
    e.reminder.reset();
    d.events.push_back(e);
  }
  // Drops whatever news the queue held, so the first polling starts without entries from before or
  // during seeding.
  d.news.clear();
}

}  // namespace orbisk_engine
