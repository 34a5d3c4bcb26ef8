#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tandrel::Test {

// One square piece of a hand-made PACX file: its instance GID and name,
// its lower left corner and side, and the GID of its first line (the
// others follow).
struct PacxSquare {
    uint32_t gid = 0;
    const char* name = "";
    float x = 0.0f;
    float side = 100.0f;
    uint32_t firstLineGid = 0;
};

// A version 2 document of square pieces; avatar is the "Avatar" element's
// text (empty for none).
inline QByteArray PacxSquaresText(const std::vector<PacxSquare>& squares, const QByteArray& avatar = {})
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pacx Version=\"2\" CurrentSize=\"M\">\n";
    text += avatar;
    uint32_t maxGid = 0;
    for (const PacxSquare& s : squares) {
        text += "<Pattern>\n<Instance GID=\"" + QByteArray::number(s.gid) + "\" PatternName=\"" + s.name +
                "\" R0=\"1\" R1=\"0\" R2=\"0\" R3=\"1\" X=\"0\" Y=\"0\"/>\n<BoundaryShape>\n<PointList Size=\"M\">\n";
        const float xs[4] = {s.x, s.x + s.side, s.x + s.side, s.x};
        const float ys[4] = {0.0f, 0.0f, s.side, s.side};
        for (int i = 0; i < 4; ++i)
            text += "<Point X=\"" + QByteArray::number(xs[i]) + "\" Y=\"" + QByteArray::number(ys[i]) + "\"/>\n";
        text += "</PointList>\n";
        for (uint32_t i = 0; i < 4; ++i) {
            text += "<Line GID=\"" + QByteArray::number(s.firstLineGid + i) + "\" Type=\"0\">\n<PointIndex Index=\"" +
                    QByteArray::number(i) + "\"/>\n<PointIndex Index=\"" + QByteArray::number((i + 1) % 4) +
                    "\"/>\n</Line>\n";
            maxGid = std::max(maxGid, s.firstLineGid + i);
        }
        text += "</BoundaryShape>\n</Pattern>\n";
        maxGid = std::max(maxGid, s.gid);
    }
    text += "<FabricList/>\n<FileInfo MaxGID=\"" + QByteArray::number(maxGid) + "\"/>\n</Pacx>\n";
    return text;
}

inline bool WriteFixtureText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace Tandrel::Test
