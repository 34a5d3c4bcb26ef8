#include "HostPrompts.h"

HostPrompts::~HostPrompts() = default;

bool HostPrompts::AskRectangleSize(QWidget*, const QString&, float&, float&)
{
    return false;
}

bool HostPrompts::AskDartSize(QWidget*, float&, float&, float&, float&)
{
    return false;
}

bool HostPrompts::AskCircleDiameter(QWidget*, float&)
{
    return false;
}

bool HostPrompts::AskLineLengths(QWidget*, float&, float&)
{
    return false;
}

bool HostPrompts::AskScalePercent(QWidget*, bool, float&, float&)
{
    return false;
}

bool HostPrompts::AskDistance(QWidget*, float, float&, int, bool)
{
    return false;
}

bool HostPrompts::AskMemoText(QString&)
{
    return false;
}

QString HostPrompts::AskOpenImageFile(QWidget*, const QString&, const QString&, const QString&)
{
    return QString();
}
