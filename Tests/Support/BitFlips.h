#pragma once

#include <QByteArray>

#include <random>

namespace Tandrel::Test {

// A copy of bytes (not empty) with `flips` single bits flipped at random
// places: the damage a reader must refuse or survive without harm.
inline QByteArray FlipRandomBits(const QByteArray& bytes, int flips, std::mt19937& random)
{
    QByteArray damaged = bytes;
    for (int flip = 0; flip < flips; ++flip) {
        const auto at = static_cast<qsizetype>(random() % static_cast<unsigned>(damaged.size()));
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
    }
    return damaged;
}

}  // namespace Tandrel::Test
