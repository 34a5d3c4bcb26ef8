#pragma once

class QVBoxLayout;
class QWidget;

// The library browser's widgets stack their parts in columns without
// spacing or margins; most keep them at the top left.
QVBoxLayout* MakeFinderColumn(QWidget* owner, bool alignTopLeft = true);
