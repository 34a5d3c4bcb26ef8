/*
 * Builds the text of a small COLLADA file in memory, so that a test can state an accessory's
 * vertices and feed them to the loader. Each mesh adds one geometry and one node that refers to it
 * by id, and both lists are set into a fixed frame at the end. Coordinates are written with six
 * significant digits, so finer detail is lost.
 */
#pragma once

#include "Math/vec3.h"

#include <QByteArray>
#include <algorithm>
#include <vector>

namespace Tandrel::Test {

// A COLLADA document in millimetres with one node per mesh, each node
// holding the given positions as one triangle list (a vertex repeated when
// fewer than three are given).
inline QByteArray AccessoryDocument(const std::vector<std::vector<vec3>>& meshes)
{
    QByteArray geometries;
    QByteArray nodes;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const QByteArray id = "g" + QByteArray::number(static_cast<int>(m));
        QByteArray values;
        for (const vec3& p : meshes[m])
            values += QByteArray::number(p.x) + ' ' + QByteArray::number(p.y) + ' ' + QByteArray::number(p.z) + ' ';
        const int count = static_cast<int>(meshes[m].size());
        QByteArray corners;
        // Missing corners repeat the last vertex: one position gives "0 0 0", two give "0 1 1".
        // With four positions the loop still runs once, so the fourth stays in the source but no
        // triangle names it. The count attribute below, max(count, 3) / 3, must match the number
        // of rounds here.
        for (int v = 0; v + 2 < std::max(count, 3); v += 3) {
            for (int c = 0; c < 3; ++c)
                corners += QByteArray::number(std::min(v + c, count - 1)) + ' ';
        }
        geometries += "<geometry id=\"" + id + "\"><mesh><source id=\"" + id + "-p\"><float_array id=\"" + id +
                      "-a\" count=\"" + QByteArray::number(3 * count) + "\">" + values +
                      "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
                      QByteArray::number(count) + "\" stride=\"3\"/></technique_common></source><vertices id=\"" + id +
                      "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-p\"/></vertices><triangles count=\"" +
                      QByteArray::number(std::max(count, 3) / 3) + "\"><input semantic=\"VERTEX\" source=\"#" + id +
                      "-v\" offset=\"0\"/><p>" + corners + "</p></triangles></mesh></geometry>";
        nodes += "<node name=\"shoes_l" + QByteArray::number(static_cast<int>(m)) + "\"><instance_geometry url=\"#" +
                 id + "\"/></node>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
           "<asset><unit meter=\"0.001\"/><up_axis>Y_UP</up_axis></asset><library_geometries>" +
           geometries + "</library_geometries><library_visual_scenes><visual_scene id=\"scene\">" + nodes +
           "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>";
}

}  // namespace Tandrel::Test
