#!/usr/bin/python3
"""Pages of the Word corpus as Vantrel exports them, next to LibreOffice's.

  corpus_pages.py --tool TOOL --corpus DIR --cache DIR --out DIR [--jobs N] [--only NAME...]

TOOL is vantrel_corpus_tool: "TOOL --pdf in.docx out.pdf" exports through the
program's own export path and exits 2 for a file Vantrel refuses (such files
are left out). LibreOffice's PDF of every file is kept in the cache, named by
the file's SHA-256, so only new or changed files are converted. Pages are
compared by shared/gui/tests/tools/pdf_compare.py; the totals, a line per file
and side-by-side pictures of the worst pages (ours left) go to DIR. The totals
are given for all documents and for those without right-to-left text, which
the program does not lay out right to left.

Exits 77 (skipped) without soffice, pdftoppm or pdftotext.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "shared", "gui", "tests", "tools"))
import pdf_compare  # noqa: E402

SKIP = 77


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def convert_batch(files, cache, work):
    """One LibreOffice run converts a batch; each PDF moves to cache/<hash>.pdf."""
    profile = os.path.join(work, "profile")
    outdir = os.path.join(work, "out")
    os.makedirs(outdir, exist_ok=True)
    try:
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                        "--convert-to", "pdf", "--outdir", outdir] + [p for p, _ in files],
                       capture_output=True, timeout=900)
    except (subprocess.SubprocessError, OSError):
        pass
    for path, digest in files:
        made = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + ".pdf")
        if os.path.exists(made):
            shutil.move(made, os.path.join(cache, digest + ".pdf"))
        else:
            open(os.path.join(cache, digest + ".none"), "w").close()


def right_to_left(path):
    """Whether the main text is mostly right to left (paragraphs or runs marked
    so in at least a tenth of the paragraphs), which the program does not lay
    out right to left (the README says so)."""
    import re
    import zipfile
    try:
        with zipfile.ZipFile(path) as z:
            text = z.read("word/document.xml").decode("utf-8", "replace")
    except Exception:
        return False
    paragraphs = len(re.findall(r"<w:p[ >]", text))
    marks = len(re.findall(r"<w:(?:bidi|rtl)(?:\s+w:val=\"(?:1|true|on)\")?\s*/>", text))
    return paragraphs > 0 and marks >= paragraphs / 10


def summary(docs):
    """The totals as the issue counts them: the mean of the documents' page
    similarities (a page only one side has counts 0), the share of all pages at
    0.9 or better and the mean word agreement; the mean over all pages, which
    long documents dominate, beside them."""
    pages = [s for d in docs for s in d["pages"]]
    means = [sum(d["pages"]) / len(d["pages"]) if d["pages"] else 0.0 for d in docs]
    return {
        "documents": len(docs),
        "pages": len(pages),
        "mean_similarity": sum(means) / len(means) if means else 0.0,
        "share_at_0_9": sum(1 for s in pages if s >= 0.9) / len(pages) if pages else 0.0,
        "word_agreement": sum(d["words"] for d in docs) / len(docs) if docs else 0.0,
        "mean_over_pages": sum(pages) / len(pages) if pages else 0.0,
    }


def ours(tool, path, out):
    try:
        # fontconfig keeps its caches for the process's life: no leak of ours.
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        r = subprocess.run([tool, "--pdf", path, out], capture_output=True, timeout=300, env=env)
    except subprocess.TimeoutExpired:
        return "timeout"
    if r.returncode == 2:
        return "refused"
    if r.returncode != 0 or not os.path.exists(out):
        return "failed: " + r.stderr.decode("utf-8", "replace")[-400:]
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--cache", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--worst", type=int, default=16)
    ap.add_argument("--only", nargs="*")
    args = ap.parse_args()
    for prog in ("soffice", "pdftoppm", "pdftotext"):
        if not shutil.which(prog):
            print(f"skipped: {prog} is not installed")
            return SKIP
    if not os.path.isdir(args.corpus):
        print("skipped: no corpus")
        return SKIP
    os.makedirs(args.cache, exist_ok=True)
    os.makedirs(args.out, exist_ok=True)
    for f in os.listdir(args.out):
        if f.startswith("worst-"):
            os.remove(os.path.join(args.out, f))

    names = sorted(f for f in os.listdir(args.corpus) if f.lower().endswith(".docx"))
    if args.only:
        names = [n for n in names if any(o in n for o in args.only)]
    files = [(os.path.join(args.corpus, n), sha(os.path.join(args.corpus, n))) for n in names]
    missing = [(p, d) for p, d in files
               if not os.path.exists(os.path.join(args.cache, d + ".pdf"))
               and not os.path.exists(os.path.join(args.cache, d + ".none"))]
    work = tempfile.mkdtemp(prefix="vantrel-corpus-")
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            batches = [missing[i::args.jobs] for i in range(args.jobs) if missing[i::args.jobs]]
            futures = []
            for i, batch in enumerate(batches):
                w = os.path.join(work, f"lo{i}")
                os.makedirs(w)
                futures.append(pool.submit(convert_batch, batch, args.cache, w))
            for f in futures:
                f.result()

            mine = os.path.join(work, "ours")
            os.makedirs(mine)
            jobs = {}
            for (path, digest), name in zip(files, names):
                jobs[name] = pool.submit(ours, args.tool, path, os.path.join(mine, digest + ".pdf"))
            pairs = []
            problems = []
            for (path, digest), name in zip(files, names):
                err = jobs[name].result()
                ref = os.path.join(args.cache, digest + ".pdf")
                if err == "refused":
                    continue
                if err:
                    problems.append(f"{name}: {err}")
                    continue
                if not os.path.exists(ref):
                    continue
                pairs.append((name, os.path.join(mine, digest + ".pdf"), ref))

            def one(i_pair):
                i, (name, o, t) = i_pair
                folder = os.path.join(work, f"cmp{i}")
                os.makedirs(folder)
                return pdf_compare.compare(name, o, t, folder)

            results = list(pool.map(one, enumerate(pairs)))

        docs = []
        worst = []
        lines = []
        for doc, o_pages, t_pages in results:
            doc["right_to_left"] = right_to_left(os.path.join(args.corpus, doc["name"]))
            docs.append(doc)
            for i, s in enumerate(doc["pages"]):
                # A page only one side has says no more than the page counts do.
                if i < len(o_pages) and i < len(t_pages):
                    worst.append((s, doc["name"], i, o_pages[i], t_pages[i]))
            mean = sum(doc["pages"]) / len(doc["pages"]) if doc["pages"] else 0.0
            high = sum(1 for s in doc["pages"] if s >= 0.9) / len(doc["pages"]) if doc["pages"] else 0.0
            lines.append(f"{doc['name']}: pages {doc['pages_ours']}/{doc['pages_reference']} "
                         f"similarity {mean:.3f} at 0.9 {high:.2f} words {doc['words']:.3f}"
                         + (" (right to left)" if doc["right_to_left"] else ""))
        totals = summary(docs)
        shown = summary([d for d in docs if not d["right_to_left"]])
        for line in lines:
            print(line)
        for p in problems:
            print("export problem: " + p)
        for label, t in (("total", totals), ("left to right", shown)):
            print(f"{label}: {t['documents']} documents, {t['pages']} pages, mean similarity "
                  f"{t['mean_similarity']:.3f}, share at 0.9 or better {t['share_at_0_9']:.3f}, "
                  f"word agreement {t['word_agreement']:.3f}, mean over pages {t['mean_over_pages']:.3f}")
        totals["left_to_right"] = shown
        # The worst pages, at most two of a document, so one long document
        # does not hide the others.
        worst.sort(key=lambda w: w[0])
        per_doc = {}
        worst = [w for w in worst if per_doc.setdefault(w[1], []).append(w) or len(per_doc[w[1]]) <= 2]
        from PIL import Image
        import re
        for rank, (s, name, page, o, t) in enumerate(worst[: args.worst]):
            safe = re.sub(r"[^A-Za-z0-9._-]", "_", name)
            pdf_compare.side_by_side(Image.open(o).convert("L"), Image.open(t).convert("L"),
                                     f"{name} page {page + 1}: {s:.3f} (ours left)",
                                     os.path.join(args.out, f"worst-{rank + 1:02d}-{safe}-p{page + 1}.png"))
        with open(os.path.join(args.out, "pages.json"), "w", encoding="utf-8") as f:
            json.dump({"documents": docs, "totals": totals, "problems": problems}, f, indent=1)
        return 1 if problems else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
