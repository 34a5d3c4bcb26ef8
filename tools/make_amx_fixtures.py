#!/usr/bin/python3
"""Embeds the hand-written AMX test files of Tests/Fixtures/amx/ in the C++
header the core tests include, after checking each with xmllint (the one
named malformed.amx must fail the check).

    /usr/bin/python3 tools/make_amx_fixtures.py
"""

import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDER = os.path.join(ROOT, "Tests", "Fixtures", "amx")
HEADER_PATH = os.path.join(ROOT, "Tests", "Support", "AmxFixtures.h")


def constant_name(file_name):
    stem = os.path.splitext(file_name)[0]
    return "kAmx" + "".join(part.capitalize() for part in stem.split("_"))


def main():
    names = sorted(name for name in os.listdir(FOLDER) if name.endswith(".amx"))
    lines = [
        "#pragma once",
        "",
        "// Written by tools/make_amx_fixtures.py from Tests/Fixtures/amx/; do not edit.",
        "",
        "#include <string_view>",
        "",
        "namespace Tandrel::Test {",
        "",
    ]
    for name in names:
        path = os.path.join(FOLDER, name)
        checked = subprocess.run(["xmllint", "--noout", path], capture_output=True)
        if (checked.returncode == 0) == (name == "malformed.amx"):
            raise SystemExit(f"{name}: unexpected xmllint result {checked.returncode}")
        with open(path, encoding="utf-8") as source:
            text = source.read()
        if ')amx"' in text:
            raise SystemExit(f"{name}: holds the raw string's end")
        lines.append(f"inline constexpr std::string_view {constant_name(name)}{{R\"amx({text})amx\"}};")
        lines.append("")
    lines.append("}  // namespace Tandrel::Test")
    with open(HEADER_PATH, "w", encoding="utf-8") as header:
        header.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
