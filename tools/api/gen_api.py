#!/usr/bin/env python3
"""Reads the engine's public header and writes the machine-readable API list.

The header is the only source: every export, callback type, record and
constant is read from its declarations, the family of each from the section
line ("/* ---- Family ---- */") it stands under, and its description from the
comment directly above it. Bindings for other languages are generated from
the JSON this writes, so anything the reader does not understand fails the
build with the line it stopped at rather than being left out.

Usage: gen_api.py HEADER OUTPUT.json [--version X.Y]
"""

import argparse
import json
import os
import re
import sys
import tempfile

SECTION = re.compile(r"^/\*\s*-{3,}\s*(.*?)\s*-{3,}\s*\*/$")
IDENT = r"[A-Za-z_]\w*"
# Words of the header's own macros that carry no type information.
MACRO_WORDS = {"VX_API", "VX_CALL", "VX_EXPORT"}


class HeaderError(Exception):
    def __init__(self, line, message):
        super().__init__(f"line {line}: {message}")


def comment_text(raw):
    """The words of a /* */ comment on one line."""
    body = raw[2:-2]
    lines = [re.sub(r"^\s*\*(?!/)", "", l).strip() for l in body.splitlines()]
    return " ".join(l for l in lines if l)


def scan(text):
    """Splits the header into comments, preprocessor lines and declarations.

    Yields (kind, text, first_line, last_line). A declaration runs to the ';'
    outside braces and keeps the comments inside it (fields' comments)."""
    i, n, line = 0, len(text), 1
    decl_start = None
    decl_line = 0
    depth = 0
    at_line_start = True
    while i < n:
        c = text[i]
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                raise HeaderError(line, "unterminated comment")
            raw = text[i:end + 2]
            first = line
            line += raw.count("\n")
            if decl_start is None:
                yield ("comment", raw, first, line)
            i = end + 2
            at_line_start = False
            continue
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            if decl_start is None:
                yield ("comment", "/*" + text[i + 2:end] + "*/", line, line)
            i = end
            continue
        if c == "#" and at_line_start and decl_start is None:
            end = i
            while True:  # a directive continues over backslash-newlines
                end = text.find("\n", end)
                if end < 0:
                    end = n
                    break
                if text[end - 1] != "\\":
                    break
                end += 1
            raw = text[i:end]
            yield ("pp", raw, line, line + raw.count("\n"))
            line += raw.count("\n")
            i = end
            continue
        if c == "\n":
            line += 1
            at_line_start = True
            i += 1
            continue
        if c.isspace():
            i += 1
            continue
        at_line_start = False
        if decl_start is None:
            decl_start, decl_line = i, line
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth < 0:
                raise HeaderError(line, "unbalanced '}'")
        elif c == ";" and depth == 0:
            yield ("decl", text[decl_start:i + 1], decl_line, line)
            decl_start = None
        i += 1
    if decl_start is not None:
        # 'extern "C" {' blocks are not used by this header; anything left is broken.
        raise HeaderError(decl_line, "declaration without ';'")


def strip_comments(text):
    return re.sub(r"/\*.*?\*/", " ", text, flags=re.S)


def norm_type(words_and_stars):
    """'const char * *' -> 'const char**'."""
    out = ""
    for tok in words_and_stars:
        if tok == "*":
            out = out.rstrip() + "*"
        else:
            out += ("" if not out or out.endswith(" ") else " ") + tok
            out += " "
    return re.sub(r"\s+", " ", out).strip().replace(" *", "*")


def tokens(text):
    return re.findall(r"[A-Za-z_]\w*|\*|\[|\]|\d+|\S", text)


def split_top(text, sep):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return parts


def parse_declarator(text, line, what, known_types):
    """'const char** Host' -> ('const char**', 'Host', None); 'uint8_t Name[129]' -> (.., 'Name', 129)."""
    toks = tokens(text)
    count = None
    if len(toks) >= 4 and toks[-1] == "]" and toks[-3] == "[" and toks[-2].isdigit():
        count = int(toks[-2])
        toks = toks[:-3]
    if not toks or not re.fullmatch(IDENT, toks[-1]):
        raise HeaderError(line, f"cannot read {what} '{text.strip()}'")
    name = toks[-1]
    type_toks = toks[:-1]
    if not type_toks or any(t not in ("*",) and not re.fullmatch(IDENT, t) for t in type_toks):
        raise HeaderError(line, f"{what} '{text.strip()}' needs a type and a name")
    base = [t for t in type_toks if t not in ("*", "const", "struct", "unsigned", "signed")]
    if not base and "unsigned" not in type_toks and "signed" not in type_toks:
        raise HeaderError(line, f"{what} '{text.strip()}' has no base type")
    return norm_type(type_toks), name, count


def parse_arguments(text, line, where, known_types):
    text = text.strip()
    if text in ("", "void"):
        return []
    args = []
    for part in split_top(text, ","):
        if "(" in part:
            raise HeaderError(line, f"{where}: give function-pointer arguments a callback typedef ('{part.strip()}')")
        t, name, count = parse_declarator(part, line, f"argument of {where}", known_types)
        if count is not None:
            raise HeaderError(line, f"{where}: write array argument '{name}' as a pointer")
        args.append({"name": name, "type": t})
    names = [a["name"] for a in args]
    if len(set(names)) != len(names):
        raise HeaderError(line, f"{where}: argument names repeat")
    return args


def body_items(body, line, sep):
    """Splits a struct or enum body into (item text, comment) pairs. A comment on
    the item's own line after it, or on the lines directly before it, describes it."""
    items = []
    pending = None   # comment seen before the next item
    cur = ""
    cur_has_code = False
    pieces = re.split(r"(/\*.*?\*/|\n)", body, flags=re.S)
    last_item_line_open = False  # the line of the item just closed is still current
    for piece in pieces:
        if piece is None or piece == "":
            continue
        if piece == "\n":
            last_item_line_open = False
            continue
        if piece.startswith("/*"):
            text = comment_text(piece)
            if last_item_line_open and items and not cur_has_code:
                items[-1][1] = (items[-1][1] + " " + text).strip() if items[-1][1] else text
            else:
                pending = text if pending is None else pending + " " + text
            continue
        # code: may hold several separators
        chunks = piece.split(sep)
        for k, chunk in enumerate(chunks):
            cur += chunk
            if chunk.strip():
                cur_has_code = True
            if k < len(chunks) - 1:
                if cur.strip():
                    items.append([cur.strip(), pending])
                pending = None
                cur = ""
                cur_has_code = False
                last_item_line_open = True
    if cur.strip():
        items.append([cur.strip(), pending])
    return items


def parse_record(decl, line, packed, known_types):
    m = re.fullmatch(r"typedef\s+struct\s+(" + IDENT + r")?\s*\{(.*)\}\s*(" + IDENT + r")\s*;", decl, re.S)
    if not m:
        raise HeaderError(line, "records are declared as 'typedef struct Name { ... } Name;'")
    tag, body, name = m.group(1), m.group(2), m.group(3)
    if tag and tag != name:
        raise HeaderError(line, f"record tag {tag} differs from its name {name}")
    fields = []
    for item, comment in body_items(body, line, ";"):
        if "(" in item:
            raise HeaderError(line, f"{name}: give function-pointer fields a callback typedef")
        # 'float X, Y, Z' declares three fields of one type.
        declarators = split_top(item, ",")
        t, first, count = parse_declarator(declarators[0], line, f"field of {name}", known_types)
        base = re.sub(r"\*+$", "", t)
        entries = [(t, first, count)]
        for extra in declarators[1:]:
            toks = tokens(extra)
            stars = "".join(x for x in toks if x == "*")
            rest = [x for x in toks if x != "*"]
            cnt = None
            if len(rest) == 4 and rest[1] == "[" and rest[3] == "]":
                cnt = int(rest[2])
                rest = rest[:1]
            if len(rest) != 1 or not re.fullmatch(IDENT, rest[0]):
                raise HeaderError(line, f"cannot read field '{extra.strip()}' of {name}")
            entries.append((base + stars, rest[0], cnt))
        for t, fname, cnt in entries:
            field = {"name": fname, "type": t}
            if cnt is not None:
                field["count"] = cnt
            if comment:
                field["description"] = comment
            fields.append(field)
    if not fields:
        raise HeaderError(line, f"record {name} has no fields")
    return {"name": name, "packed": packed, "fields": fields}


def parse_enum(decl, line):
    m = re.fullmatch(r"(typedef\s+)?enum\s*(" + IDENT + r")?\s*\{(.*)\}\s*(" + IDENT + r")?\s*;", decl, re.S)
    if not m:
        raise HeaderError(line, "cannot read enum")
    constants = []
    value = -1
    for item, comment in body_items(m.group(3), line, ","):
        mm = re.fullmatch(r"(" + IDENT + r")\s*(?:=\s*(.+))?", item, re.S)
        if not mm:
            raise HeaderError(line, f"cannot read enum constant '{item}'")
        if mm.group(2) is not None:
            expr = mm.group(2).strip()
            if not re.fullmatch(r"-?\s*(0[xX][0-9a-fA-F]+|\d+)", expr):
                raise HeaderError(line, f"enum constant {mm.group(1)}: only literal values are read ('{expr}')")
            value = int(expr.replace(" ", ""), 0)
        else:
            value += 1
        c = {"name": mm.group(1), "value": value}
        if comment:
            c["description"] = comment
        constants.append(c)
    return m.group(4), constants


def parse_header(text):
    api = {"families": [], "types": [], "callbacks": [], "records": [], "constant_groups": [], "functions": []}
    family = None
    family_has_decls = False
    packed = False
    known = set()
    pending = []   # comments since the last declaration or section line: [text, last line]

    def flush_intro():
        # Comments standing on their own at the head of a family introduce it.
        if family is not None and not family_has_decls and pending:
            intro = " ".join(c[0] for c in pending)
            family["description"] = (family.get("description", "") + " " + intro).strip()
        pending.clear()

    for kind, raw, first, last in scan(text):
        if kind == "pp":
            m = re.match(r"#\s*pragma\s+pack\s*\((.*)\)", raw)
            if m:
                arg = m.group(1).replace(" ", "")
                if arg.startswith("push"):
                    packed = arg.endswith(",1")
                elif arg == "pop":
                    packed = False
                else:
                    raise HeaderError(first, f"unsupported pragma pack ({arg})")
            if pending and pending[-1][1] == first - 1:
                # A directive right under a comment keeps it attached (#pragma pack before a record).
                pending[-1][1] = last
            continue
        if kind == "comment":
            sm = SECTION.match(raw.strip())
            if sm:
                flush_intro()
                title = sm.group(1)
                fid = re.sub(r"[^a-z0-9]+", "_", title.lower()).strip("_")
                if any(f["id"] == fid for f in api["families"]):
                    raise HeaderError(first, f"family section '{title}' appears twice")
                family = {"id": fid, "name": title}
                family_has_decls = False
                api["families"].append(family)
                continue
            pending.append([comment_text(raw), last])
            continue
        # a declaration
        decl = raw.strip()
        desc = None
        if pending and pending[-1][1] == first - 1:
            desc = pending.pop()[0]
        flush_intro()
        family_has_decls = True
        code = strip_comments(decl)
        fam = family["id"] if family else None
        if code.startswith("VX_API"):
            m = re.fullmatch(r"VX_API\s+(.*?)\bVX_CALL\s+(" + IDENT + r")\s*\((.*)\)\s*;", code, re.S)
            if not m:
                raise HeaderError(first, "exports are declared as 'VX_API <result> VX_CALL Name(<arguments>);'")
            result_toks = tokens(m.group(1))
            name = m.group(2)
            if not result_toks:
                raise HeaderError(first, f"{name} has no result type")
            if desc is None:
                raise HeaderError(first, f"{name} has no one-line comment directly above it")
            if fam is None:
                raise HeaderError(first, f"{name} stands before the first family section")
            api["functions"].append({
                "name": name,
                "family": fam,
                "result": norm_type(result_toks),
                "arguments": parse_arguments(m.group(3), first, name, known),
                "description": desc,
            })
            continue
        if re.match(r"typedef\s+struct\b", code):
            rec = parse_record(decl, first, packed, known)
            if desc is None:
                raise HeaderError(first, f"record {rec['name']} has no comment directly above it")
            rec["family"] = fam
            rec["description"] = desc
            api["records"].append(rec)
            known.add(rec["name"])
            continue
        if re.match(r"(typedef\s+)?enum\b", code):
            tname, consts = parse_enum(decl, first)
            group = {"family": fam, "constants": consts}
            if tname:
                group["name"] = tname
                api["types"].append({"name": tname, "type": "int32_t", "family": fam, "description": desc or ""})
            if desc:
                group["description"] = desc
            api["constant_groups"].append(group)
            continue
        m = re.fullmatch(r"typedef\s+(.+?)\(\s*(?:VX_CALL\s*)?\*\s*(" + IDENT + r")\s*\)\s*\((.*)\)\s*;", code, re.S)
        if m:
            if desc is None:
                raise HeaderError(first, f"callback type {m.group(2)} has no comment directly above it")
            api["callbacks"].append({
                "name": m.group(2),
                "family": fam,
                "result": norm_type(tokens(m.group(1))),
                "arguments": parse_arguments(m.group(3), first, m.group(2), known),
                "description": desc,
            })
            known.add(m.group(2))
            continue
        m = re.fullmatch(r"typedef\s+([^;()\[\]{}]+?)\s*;", code, re.S)
        if m:
            t, name, count = parse_declarator(m.group(1), first, "typedef", known)
            if count is not None:
                raise HeaderError(first, f"array typedef {name} is not supported")
            if desc is None:
                raise HeaderError(first, f"type {name} has no comment directly above it")
            api["types"].append({"name": name, "type": t, "family": fam, "description": desc})
            known.add(name)
            continue
        raise HeaderError(first, f"cannot read declaration '{code.strip()[:60]}'")
    flush_intro()
    names = [f["name"] for f in api["functions"]]
    dupes = sorted({n for n in names if names.count(n) > 1})
    if dupes:
        raise HeaderError(0, "exports declared twice: " + ", ".join(dupes))
    return api


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("header")
    ap.add_argument("output")
    ap.add_argument("--version", default="")
    args = ap.parse_args(argv)
    with open(args.header, encoding="utf-8") as f:
        text = f.read()
    try:
        api = parse_header(text)
    except HeaderError as e:
        print(f"{args.header}:{e}", file=sys.stderr)
        return 1
    doc = {"library": "vornix", "header": os.path.basename(args.header), "version": args.version}
    doc.update(api)
    data = json.dumps(doc, indent=1, ensure_ascii=False) + "\n"
    # Written whole or not at all: a build stopped half-way leaves the old list.
    out_dir = os.path.dirname(os.path.abspath(args.output))
    fd, tmp = tempfile.mkstemp(dir=out_dir, prefix=".vornix_api.")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(data)
    os.chmod(tmp, 0o644)
    os.replace(tmp, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
