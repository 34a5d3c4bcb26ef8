# Embeds the hand-written PACX files of Tests/Fixtures/pacx/ in the header
# Tests/Core/PacxFixtures.h for the core tests, after checking each with
# xmllint:
#
#     python3 tools/make_pacx_fixtures.py
import os
import re
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDER = os.path.join(ROOT, "Tests", "Fixtures", "pacx")
HEADER = os.path.join(ROOT, "Tests", "Core", "PacxFixtures.h")


def constant_name(file_name):
    stem = os.path.splitext(file_name)[0]
    return "kPacx" + "".join(part.capitalize() for part in re.split(r"[-_]", stem))


def main():
    names = sorted(n for n in os.listdir(FOLDER) if n.endswith(".pacx"))
    out = [
        "#pragma once",
        "",
        "// Written by tools/make_pacx_fixtures.py from Tests/Fixtures/pacx/; do not edit.",
        "",
        "#include <string_view>",
        "",
        "namespace Tandrel::Test {",
        "",
    ]
    for name in names:
        path = os.path.join(FOLDER, name)
        subprocess.run(["xmllint", "--noout", path], check=True)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if ")pacx\"" in text:
            raise SystemExit(name + " holds the raw string's end marker")
        out.append("inline constexpr std::string_view %s{R\"pacx(%s)pacx\"};" % (constant_name(name), text))
        out.append("")
    out.append("}  // namespace Tandrel::Test")
    with open(HEADER, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
