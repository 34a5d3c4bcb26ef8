#pragma once

#include <QString>

namespace Tandrel {

// MD5 digest of the text's Latin-1 bytes as 32 lower-case hexadecimal digits.
QString Md5HexOfString(const QString& text);

// Reversible scrambling of save-history lines: every UTF-16 code unit becomes
// four hexadecimal digits, the digits are substituted and their positions
// swapped with fixed tables. Only a program with the same tables reads it.
QString ScrambleText(const QString& plain);
QString UnscrambleText(const QString& scrambled);

// Reads the older form, two digits per Latin-1 character.
QString UnscrambleTextOld(const QString& scrambled);

}  // namespace Tandrel
