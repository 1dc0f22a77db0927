#!/usr/bin/python3
"""Compares a deck as it was opened with the same deck opened again after a
save without an edit, both in the native file's JSON (deck.json), and prints
what the save changed:

  deck_round_trip.py PAIRS   (one "name<TAB>opened.json<TAB>saved.json" per line)

Only what a save may change without changing what the deck shows is set
aside:
- ids are numbered anew: layouts, slides and shapes are compared by place, and
  references to them (a slide's layout, a section's first slide, an
  animation's shape) by the place they point to;
- the file writes every run property, so an unset one reads back as the value
  the slide shows for it (18 pt, the theme's body face, regular, the text
  colour, the language new text takes);
- a chart text without colour is written in the slide's text colour (spelled
  out on a slide whose master has a theme of its own, as every colour there
  is, as are the theme fonts); the title
  look of a chart without title, the legend look without legend and the axis
  looks of a pie have no element to live in;
- a transition of kind None is no transition: its duration is not written;
- a picture, placeholder, table or chart read without locks is written with
  the locks the file gives every one of them (no grouping, fixed aspect);
- the text of a cell covered by a merge is not written;
- comment dates are written to the second; lengths to the file's units.

Prints one line per difference and exits 1 when there is any.
"""
import json
import re
import sys

RUN_DEFAULTS = {"size": 18.0, "font": "+mn-lt", "lang": "de-DE", "bold": False, "italic": False, "underline": False, "strike": False}
THEME_TEXT_COLOURS = ({"Theme": {"slot": "Dk1", "bright": 0.0, "alpha": 255}},
                      {"Theme": {"slot": "Lt1", "bright": 0.0, "alpha": 255}})
TEXT_COLOURS = THEME_TEXT_COLOURS
THEME_FONTS = {}


def is_run_style(x):
    return isinstance(x, dict) and {"font", "size", "bold", "italic", "underline", "strike", "color"} <= set(x)


def is_chart_text(x):
    return isinstance(x, dict) and set(x) == {"size", "bold", "color", "font"}


def shapes_in(shapes, out):
    for s in shapes:
        out.append(s)
        kind = s.get("kind")
        if isinstance(kind, dict) and "Group" in kind:
            group = kind["Group"]
            shapes_in(group if isinstance(group, list) else group.get("children", []), out)
    return out


def canonical_ids(deck):
    layouts = {l["id"]: i for i, l in enumerate(deck.get("layouts", []))}
    slides = {s["id"]: i for i, s in enumerate(deck.get("slides", []))}
    for i, l in enumerate(deck.get("layouts", [])):
        l["id"] = f"layout {i}"
        for j, s in enumerate(shapes_in(l.get("shapes", []), [])):
            s["id"] = f"shape {j}"
    for i, slide in enumerate(deck.get("slides", [])):
        slide["id"] = f"slide {i}"
        slide["layout"] = f"layout {layouts[slide['layout']]}" if slide.get("layout") in layouts else None
        places = {}
        for j, s in enumerate(shapes_in(slide.get("shapes", []), [])):
            places.setdefault(s["id"], f"shape {j}")
            s["id"] = f"shape {j}"
        for a in slide.get("anims", []):
            a["shape"] = places.get(a.get("shape"))
    for sec in deck.get("sections", []):
        sec["first"] = f"slide {slides[sec['first']]}" if sec.get("first") in slides else None
    deck.pop("next_id", None)


def normalise(x):
    if isinstance(x, list):
        return [normalise(v) for v in x]
    if not isinstance(x, dict):
        if isinstance(x, float):
            return round(x, 2)
        return x
    x = dict(x)
    if is_run_style(x):
        for k, v in RUN_DEFAULTS.items():
            if x.get(k) is None:
                x[k] = v
        # A theme font by its name (spelled out under a master with a theme of its own).
        x["font"] = THEME_FONTS.get(x["font"], x["font"])
        if x.get("color") in TEXT_COLOURS:
            x["color"] = None
    if is_chart_text(x) and x.get("color") in TEXT_COLOURS:
        x["color"] = None
    if "look" in x and "series" in x:  # a chart
        look = dict(x["look"])
        if x.get("title") is None:
            look.pop("title", None)
        if not x.get("legend"):
            look.pop("legend", None)
        if x.get("kind") in ("Pie", "Doughnut"):
            look.pop("axis", None)
            look.pop("categories", None)
        x["look"] = look
    if x.get("kind") == "None" and "duration" in x and x.get("on_click") and x.get("after") is None:
        x.pop("duration")
    if "locks" in x and "kind" in x and (x.get("placeholder") or "Picture" in x["kind"] or "Media" in x["kind"]) \
            and x["locks"] in ('<a:picLocks noChangeAspect="1"/>', '<a:spLocks noGrp="1"/>'):
        x.pop("locks")
    if "locks" in x and "kind" in x and ("Table" in x["kind"] or "Chart" in x["kind"]) \
            and x["locks"] == '<a:graphicFrameLocks noGrp="1"/>':
        x.pop("locks")
    if "row_span" in x and "col_span" in x and (x["row_span"] == 0 or x["col_span"] == 0):
        x.pop("text", None)
    if "date" in x and isinstance(x["date"], str):
        x["date"] = x["date"][:19]
    return {k: normalise(v) for k, v in x.items()}


def flat(x, path=""):
    if isinstance(x, dict):
        for k, v in x.items():
            yield from flat(v, f"{path}/{k}")
    elif isinstance(x, list):
        yield path + "#", len(x)
        for i, v in enumerate(x):
            yield from flat(v, f"{path}[{i}]")
    else:
        yield path, x


def close(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return abs(a - b) <= 0.011 + 1e-4 * max(abs(a), abs(b))
    return a == b


def deck_of(path):
    global TEXT_COLOURS
    with open(path, encoding="utf-8") as f:
        deck = json.load(f)["deck"]
    canonical_ids(deck)
    # Under a master with a theme of its own the text colour is spelled out.
    dk1, lt1 = deck["theme"]["colors"][0], deck["theme"]["colors"][1]
    TEXT_COLOURS = THEME_TEXT_COLOURS + ({"Rgb": dk1 + [255]}, {"Rgb": lt1 + [255]})
    THEME_FONTS.clear()
    for token, key in (("+mn-lt", "body_font"), ("+mj-lt", "heading_font")):
        if deck["theme"].get(key):
            THEME_FONTS[token] = deck["theme"][key]
    return dict(flat(normalise(deck)))


def main():
    bad = 0
    with open(sys.argv[1], encoding="utf-8") as pairs:
        for line in pairs:
            name, opened, saved = line.rstrip("\n").split("\t")
            a, b = deck_of(opened), deck_of(saved)
            missing = object()
            diffs = [k for k in sorted(set(a) | set(b)) if not close(a.get(k, missing), b.get(k, missing))]
            for k in diffs[:20]:
                print(f"{name}: {k}: {a.get(k, '(none)')!r} became {b.get(k, '(none)')!r}")
            if len(diffs) > 20:
                print(f"{name}: and {len(diffs) - 20} more")
            bad += bool(diffs)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
