#!/usr/bin/env python3
"""Merges the language-pack fragments of locales/<code>/*.json into one pack
per language, <out>/<code>.json. Each fragment may hold "meta", "phrases" and
"messages"; the same key with two different texts is an error."""
import json
import sys
from pathlib import Path


def merge(src: Path, out: Path) -> None:
    out.mkdir(parents=True, exist_ok=True)
    for lang_dir in sorted(p for p in src.iterdir() if p.is_dir()):
        pack = {"meta": {}, "phrases": {}, "messages": {}}
        origin = {}
        for fragment in sorted(lang_dir.glob("*.json")):
            data = json.loads(fragment.read_text(encoding="utf-8"))
            for member in ("meta", "phrases", "messages"):
                for key, value in data.get(member, {}).items():
                    seen = pack[member].get(key)
                    if seen is not None and seen != value:
                        sys.exit(f"{fragment}: {member} '{key}' differs from {origin[(member, key)]}")
                    pack[member][key] = value
                    origin[(member, key)] = fragment
        target = out / f"{lang_dir.name}.json"
        text = json.dumps(pack, ensure_ascii=False, indent=2) + "\n"
        if not target.exists() or target.read_text(encoding="utf-8") != text:
            target.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    merge(Path(sys.argv[1]), Path(sys.argv[2]))
