#!/usr/bin/python3
"""Reads a tagged PDF with pikepdf and checks what an accessible file must hold.

usage: tagged_pdf_check.py FILE [PASSWORD]

Every content stream is read operator by operator: text and paths (and images) must lie inside
an artifact or inside marked content with an MCID, marked content with an MCID must not lie
inside an artifact, and the marks must nest inside the text objects and graphics states. Every
MCID of a page is referenced exactly once from the structure tree, and the parent tree gives
the element that references it; every structure type is a standard one or role-mapped to one;
every annotation of a page (but pop-ups) is the object of exactly one OBJR on that page, whose
element the parent tree gives under its /StructParent, names that page in /P when it names one,
and describes itself: a widget in a Form element with /TU (or the element's /Alt), any other
with /Contents; the catalog marks the file as tagged, names its language and shows the title,
whose text the XMP packet repeats with the PDF/UA identification. Prints each fault and exits 1 when there is
one, else prints a summary and exits 0.
"""
import re
import sys

import pikepdf

STANDARD = {
    "Document", "Part", "Art", "Sect", "Div", "BlockQuote", "Caption", "TOC", "TOCI", "Index",
    "NonStruct", "Private", "P", "H", "H1", "H2", "H3", "H4", "H5", "H6", "L", "LI", "Lbl",
    "LBody", "Table", "TR", "TH", "TD", "THead", "TBody", "TFoot", "Span", "Quote", "Note",
    "Reference", "BibEntry", "Code", "Link", "Annot", "Ruby", "RB", "RT", "RP", "Warichu", "WT",
    "WP", "Figure", "Formula", "Form",
}
PAINTING = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "n", "sh", "Do", "INLINE IMAGE"}
TEXT = {"Tj", "TJ", "'", '"'}

faults = []


def fault(text):
    faults.append(text)


def check_content(page_no, page):
    """Returns the MCIDs the page's content marks, in order."""
    mcids = []
    stack = []  # ("artifact" | "mcid" | "other", text depth, graphics depth)
    in_text = False
    q_depth = 0
    for operands, operator in pikepdf.parse_content_stream(page):
        op = str(operator)
        where = f"page {page_no}, {op}"
        if op == "BT":
            in_text = True
        elif op == "ET":
            if stack and stack[-1][1]:
                fault(f"{where}: a marked-content sequence opened in a text object crosses its end")
            in_text = False
        elif op == "q":
            q_depth += 1
        elif op == "Q":
            if stack and stack[-1][2] == q_depth:
                fault(f"{where}: a marked-content sequence crosses the end of a graphics state")
            q_depth -= 1
        elif op in ("BMC", "BDC"):
            tag = str(operands[0])
            props = operands[1] if op == "BDC" else None
            if tag == "/Artifact":
                kind = "artifact"
            elif isinstance(props, pikepdf.Dictionary) and "/MCID" in props:
                kind = "mcid"
                mcids.append(int(props.MCID))
                if any(k == "artifact" for k, _, _ in stack):
                    fault(f"{where}: tagged content (MCID {int(props.MCID)}) inside an artifact")
                if any(k == "mcid" for k, _, _ in stack):
                    fault(f"{where}: marked content with an MCID inside another")
            else:
                kind = "other"
            stack.append((kind, in_text, q_depth))
        elif op == "EMC":
            if not stack:
                fault(f"{where}: EMC without a sequence to end")
            else:
                stack.pop()
        elif op in TEXT or op in PAINTING:
            if not any(k in ("artifact", "mcid") for k, _, _ in stack):
                fault(f"{where}: {'text' if op in TEXT else 'a path or image'} outside tagged "
                      "content and outside an artifact")
    if stack:
        fault(f"page {page_no}: {len(stack)} marked-content sequence(s) left open")
    return mcids


def number_tree(node, out):
    if "/Nums" in node:
        nums = node.Nums
        for i in range(0, len(nums), 2):
            out[int(nums[i])] = nums[i + 1]
    for kid in node.get("/Kids", []):
        number_tree(kid, out)


def main():
    path = sys.argv[1]
    password = sys.argv[2] if len(sys.argv) > 2 else ""
    pdf = pikepdf.open(path, password=password)
    root = pdf.Root
    if "/MarkInfo" not in root or not bool(root.MarkInfo.get("/Marked", False)):
        fault("catalog: no /MarkInfo << /Marked true >>")
    if "/Lang" not in root or not str(root.Lang):
        fault("catalog: no /Lang")
    prefs = root.get("/ViewerPreferences", pikepdf.Dictionary())
    if not bool(prefs.get("/DisplayDocTitle", False)):
        fault("catalog: the viewer does not show the title (/DisplayDocTitle)")
    title = str(pdf.docinfo.get("/Title", ""))
    if not title:
        fault("information: no title")
    if "/Metadata" not in root:
        fault("catalog: no XMP metadata")
    else:
        xmp = root.Metadata.read_bytes().decode("utf-8")
        if not re.search(r"<pdfuaid:part>1</pdfuaid:part>", xmp):
            fault("XMP: no pdfuaid:part 1")
        m = re.search(r"<dc:title>.*?<rdf:li[^>]*>(.*?)</rdf:li>", xmp, re.S)
        xmp_title = m.group(1) if m else ""
        xmp_title = (xmp_title.replace("&lt;", "<").replace("&gt;", ">")
                     .replace("&amp;", "&"))
        if xmp_title != title:
            fault(f"XMP: dc:title {xmp_title!r} is not the title {title!r}")

    if "/StructTreeRoot" not in root:
        fault("catalog: no structure tree")
        report()
    tree = root.StructTreeRoot
    role_map = tree.get("/RoleMap", pikepdf.Dictionary())
    parents = {}
    number_tree(tree.ParentTree, parents)
    next_key = int(tree.get("/ParentTreeNextKey", -1))
    if parents and next_key <= max(parents):
        fault(f"/ParentTreeNextKey {next_key} is not above every key of the parent tree")

    page_index = {page.objgen: i for i, page in enumerate(pdf.pages)}
    referenced = {}  # (page, mcid) -> element objgen
    tagged_annots = {}  # annotation objgen -> the page of each OBJR that names it
    counts = {}
    types = []

    def walk(elem, inherited_page):
        s = str(elem.S)[1:]
        types.append(s)
        mapped = s
        seen = set()
        while mapped not in STANDARD and ("/" + mapped) in role_map and mapped not in seen:
            seen.add(mapped)
            mapped = str(role_map["/" + mapped])[1:]
        if mapped not in STANDARD:
            fault(f"structure type {s} is neither standard nor role-mapped to a standard type")
        page = elem.get("/Pg", inherited_page)
        kids = elem.get("/K", pikepdf.Array())
        if not isinstance(kids, pikepdf.Array):
            kids = pikepdf.Array([kids])
        for kid in kids:
            if isinstance(kid, int) or (isinstance(kid, pikepdf.Object)
                                        and kid._type_code == pikepdf.ObjectType.integer):
                key = (page_index.get(page.objgen, -1), int(kid))
            elif isinstance(kid, pikepdf.Dictionary) and kid.get("/Type") == "/MCR":
                key = (page_index.get(kid.get("/Pg", page).objgen, -1), int(kid.MCID))
            elif isinstance(kid, pikepdf.Dictionary) and kid.get("/Type") == "/OBJR":
                annot = kid.Obj
                k = int(annot.get("/StructParent", -1))
                if parents.get(k) is None or parents[k].objgen != elem.objgen:
                    fault(f"annotation {annot.objgen}: the parent tree does not give its element")
                if annot.get("/Subtype") == "/Widget":
                    if mapped != "Form":
                        fault(f"widget {annot.objgen}: in a {s} element, not in a Form")
                    if not str(annot.get("/TU", "")) and not str(elem.get("/Alt", "")):
                        fault(f"widget {annot.objgen}: no /TU and no /Alt on its element")
                elif "/Contents" not in annot:
                    fault(f"annotation {annot.objgen}: no /Contents")
                objr_page = kid.get("/Pg", page)
                tagged_annots.setdefault(annot.objgen, []).append(
                    page_index.get(objr_page.objgen, -1) if objr_page is not None else -1)
                continue
            else:
                walk(kid, page)
                continue
            counts[key] = counts.get(key, 0) + 1
            referenced[key] = elem.objgen

    walk_kids = tree.K if isinstance(tree.K, pikepdf.Array) else [tree.K]
    for kid in walk_kids:
        walk(kid, None)

    total = 0
    for i, page in enumerate(pdf.pages):
        mcids = check_content(i + 1, page)
        total += len(mcids)
        if len(set(mcids)) != len(mcids):
            fault(f"page {i + 1}: an MCID marks two sequences")
        if "/StructParents" not in page:
            fault(f"page {i + 1}: no /StructParents")
            continue
        if "/Annots" in page and page.get("/Tabs") != "/S":
            fault(f"page {i + 1}: annotations without /Tabs /S")
        for annot in page.get("/Annots", []):
            if annot.get("/Subtype") == "/Popup":
                continue
            where = f"page {i + 1}, annotation {annot.objgen}"
            pages_of = tagged_annots.pop(annot.objgen, [])
            if pages_of != [i]:
                fault(f"{where}: named by {len(pages_of)} OBJR(s) on pages "
                      f"{[p + 1 for p in pages_of]}, not by one on this page")
            if "/P" in annot and annot.P.objgen != page.objgen:
                fault(f"{where}: /P names another page")
        array = parents.get(int(page.StructParents))
        for mcid in mcids:
            n = counts.get((i, mcid), 0)
            if n != 1:
                fault(f"page {i + 1}: MCID {mcid} is referenced {n} times by the structure")
            if array is None or mcid >= len(array) or array[mcid].objgen != referenced.get((i, mcid)):
                fault(f"page {i + 1}: the parent tree does not give the element of MCID {mcid}")
        for (p, mcid) in counts:
            if p == i and mcid not in mcids:
                fault(f"page {i + 1}: the structure refers to MCID {mcid}, which no content has")
    for objgen in tagged_annots:
        fault(f"annotation {objgen}: an OBJR names it, but no page lists it")
    print(f"pages {len(pdf.pages)}, marked sequences {total}, types {' '.join(types)}")
    report()


def report():
    for f in faults:
        print(f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
