#!/usr/bin/python3
"""Compares our PDF of a document with a reference PDF of the same document.

Pages are rendered grey at 40 dpi, the reference page's size wins, and each
pair gets a structural similarity (7 x 7 uniform window, the usual constants).
A page is rasterised at three times that and averaged down, so that how the
rasteriser rounds a picture's or a glyph's edge to the coarse grid (a picture
drawn flipped lands a pixel off at 40 dpi) does not count as a difference.
A page only one side has scores 0, so pages that multiply or vanish count.
The words of both texts are compared as multisets (Dice: 2|A n B| / (|A|+|B|)).

  pdf_compare.py --pairs FILE [--out DIR] [--worst N] [--json FILE] [--jobs N]

FILE holds one "name<TAB>ours.pdf<TAB>reference.pdf" per line. Prints a line
per document and the totals; with --out, side-by-side pictures (ours left) of
the N worst pages go there; with --json, the numbers go to that file too.
With --jobs, that many documents are compared at once.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw

DPI = 40
SUPERSAMPLE = 3


def render(pdf, folder, stem):
    try:
        subprocess.run(["pdftoppm", "-gray", "-r", str(DPI * SUPERSAMPLE), "-png", pdf, os.path.join(folder, stem)],
                       check=True, capture_output=True, timeout=300)
    except (subprocess.SubprocessError, OSError):
        return []
    pages = sorted((f for f in os.listdir(folder) if f.startswith(stem + "-") and f.endswith(".png")),
                   key=lambda f: int(re.search(r"-(\d+)\.png$", f).group(1)))
    paths = [os.path.join(folder, f) for f in pages]
    for path in paths:
        # Each 40 dpi pixel is the mean of the fine pixels it covers.
        page = Image.open(path).convert("L")
        size = (max(1, round(page.width / SUPERSAMPLE)), max(1, round(page.height / SUPERSAMPLE)))
        page.resize(size, Image.BOX).save(path)
    return paths


def box_mean(a, k=7):
    # Mean over every k x k window ("valid" positions), through summed-area tables.
    c = np.cumsum(np.cumsum(np.pad(a, ((1, 0), (1, 0))), axis=0), axis=1)
    s = c[k:, k:] - c[:-k, k:] - c[k:, :-k] + c[:-k, :-k]
    return s / float(k * k)


def ssim(x, y):
    x = x.astype(np.float64)
    y = y.astype(np.float64)
    if min(x.shape) < 7:
        return 1.0 if np.array_equal(x, y) else 0.0
    c1, c2 = (0.01 * 255) ** 2, (0.03 * 255) ** 2
    n = 49.0
    mx, my = box_mean(x), box_mean(y)
    # Sample (co)variances, as the common implementations take them.
    vx = (box_mean(x * x) - mx * mx) * n / (n - 1)
    vy = (box_mean(y * y) - my * my) * n / (n - 1)
    cxy = (box_mean(x * y) - mx * my) * n / (n - 1)
    s = ((2 * mx * my + c1) * (2 * cxy + c2)) / ((mx * mx + my * my + c1) * (vx + vy + c2))
    return float(s.mean())


def words(pdf):
    try:
        out = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], check=True,
                             capture_output=True, timeout=300).stdout.decode("utf-8", "replace")
    except (subprocess.SubprocessError, OSError):
        return collections.Counter()
    return collections.Counter(w for w in re.findall(r"\w+", out.lower()))


def word_agreement(a, b):
    total = sum(a.values()) + sum(b.values())
    if total == 0:
        return 1.0
    return 2.0 * sum((a & b).values()) / total


def side_by_side(ours, theirs, label, path):
    w = (ours.width if ours else 0) + (theirs.width if theirs else 0) + 12
    h = max(ours.height if ours else 0, theirs.height if theirs else 0) + 18
    pic = Image.new("L", (max(w, 200), h), 160)
    x = 0
    for page in (ours, theirs):
        if page is not None:
            pic.paste(page, (x, 18))
            x += page.width + 12
        else:
            x += (ours or theirs).width + 12
    ImageDraw.Draw(pic).text((4, 3), label, fill=0)
    pic.save(path)


def compare(name, ours_pdf, theirs_pdf, work):
    ours = render(ours_pdf, work, "o")
    theirs = render(theirs_pdf, work, "t")
    scores = []
    for i in range(max(len(ours), len(theirs))):
        if i >= len(ours) or i >= len(theirs):
            scores.append(0.0)
            continue
        t = Image.open(theirs[i]).convert("L")
        o = Image.open(ours[i]).convert("L")
        if o.size != t.size:
            o = o.resize(t.size, Image.BILINEAR)
        scores.append(ssim(np.asarray(o), np.asarray(t)))
    return {
        "name": name,
        "pages_ours": len(ours),
        "pages_reference": len(theirs),
        "pages": scores,
        "words": word_agreement(words(ours_pdf), words(theirs_pdf)),
    }, ours, theirs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pairs", required=True)
    ap.add_argument("--out")
    ap.add_argument("--worst", type=int, default=12)
    ap.add_argument("--json")
    ap.add_argument("--jobs", type=int, default=1)
    args = ap.parse_args()

    docs = []
    worst = []  # (score, name, page, our picture, their picture)
    with open(args.pairs, encoding="utf-8") as f:
        pairs = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    keep = tempfile.mkdtemp(prefix="pdf-compare-")
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = []
        for n, (name, ours_pdf, theirs_pdf) in enumerate(pairs):
            work = os.path.join(keep, str(n))
            os.mkdir(work)
            futures.append(pool.submit(compare, name, ours_pdf, theirs_pdf, work))
        results = [f.result() for f in futures]
    for (name, _, _), (doc, ours, theirs) in zip(pairs, results):
        docs.append(doc)
        for i, s in enumerate(doc["pages"]):
            worst.append((s, name, i, ours[i] if i < len(ours) else None,
                          theirs[i] if i < len(theirs) else None))
        mean = sum(doc["pages"]) / len(doc["pages"]) if doc["pages"] else 0.0
        print(f"{name}: pages {doc['pages_ours']}/{doc['pages_reference']} similarity {mean:.3f} "
              f"words {doc['words']:.3f}", flush=True)

    all_pages = [s for d in docs for s in d["pages"]]
    total_words = sum(d["words"] for d in docs) / len(docs) if docs else 0.0
    totals = {
        "documents": len(docs),
        "pages": len(all_pages),
        "mean_similarity": sum(all_pages) / len(all_pages) if all_pages else 0.0,
        "share_at_0_9": sum(1 for s in all_pages if s >= 0.9) / len(all_pages) if all_pages else 0.0,
        "word_agreement": total_words,
    }
    print(f"total: {totals['documents']} documents, {totals['pages']} pages, mean similarity "
          f"{totals['mean_similarity']:.3f}, share at 0.9 or better {totals['share_at_0_9']:.3f}, "
          f"word agreement {totals['word_agreement']:.3f}")

    if args.out:
        os.makedirs(args.out, exist_ok=True)
        worst.sort(key=lambda w: w[0])
        for rank, (s, name, page, o, t) in enumerate(worst[: args.worst]):
            safe = re.sub(r"[^A-Za-z0-9._-]", "_", name)
            side_by_side(Image.open(o).convert("L") if o else None, Image.open(t).convert("L") if t else None,
                         f"{name} page {page + 1}: {s:.3f} (ours left)",
                         os.path.join(args.out, f"worst-{rank + 1:02d}-{safe}-p{page + 1}.png"))
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({"documents": docs, "totals": totals}, f, indent=1)
    subprocess.run(["rm", "-rf", keep])
    return 0


if __name__ == "__main__":
    sys.exit(main())
