#pragma once
// The text pose file tests write: one entry per joint of the avatar's
// active nodes, base pose and current pose, in the order the reader pairs
// them with the avatar's joints.
#include "Ingredient/Transformer3D.h"
#include "Math/mat4.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace Tandrel::Test {

// One joint's entry: parent id, own id, name and its local matrix.
inline QByteArray PoseEntryText(const Transformer3D& node, const QString& name, const mat4& local)
{
    const Transformer* parent = node.GetParent();
    QByteArray text = QByteArray::number(parent != nullptr ? parent->GetId() : 0) + " " +
        QByteArray::number(node.GetId()) + " " + name.toUtf8() + "|^^|";
    // Pose files hold their matrices row by row.
    for (int i = 0; i < 16; ++i)
        text += QByteArray::number(local(i / 4, i % 4), 'g', 9) + (i < 15 ? " " : "|^^|");
    return text;
}

// The whole file around the entries of both poses.
inline QByteArray PoseFileText(int jointCount, const QByteArray& base, const QByteArray& current, uint32_t rootId,
                               uint32_t pelvisId)
{
    return "Version: 1.5|^^|JointCount: " + QByteArray::number(jointCount) + "|^^|PelvisCount: 1|^^|BasePose:|^^|" +
        base + "CurrentPose:|^^|" + current + "RootId:|^^|" + QByteArray::number(rootId) + "|^^|PelvisId:|^^|" +
        QByteArray::number(pelvisId) + "|^^|";
}

}  // namespace Tandrel::Test
