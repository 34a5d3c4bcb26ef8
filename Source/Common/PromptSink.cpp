/*
 * Holds one program-wide pointer to the installed sink and hands out a reference to it, or to a
 * static base-class object while the pointer is null. Callers of GetPromptSink therefore need no
 * null check.
 */
#include "Common/PromptSink.h"

namespace Tandrel {

namespace {

PromptSink g_decliningSink;
PromptSink* g_promptSink = nullptr;

}  // namespace

PromptSink::~PromptSink() = default;

bool PromptSink::ChooseSizeAndTurn(const QStringList& /*sizeNames*/, int& /*sizeIndex*/, int& /*turn*/)
{
    return false;
}

int PromptSink::ChooseSeamLine(int /*screenX*/, int /*screenY*/, const QStringList& /*names*/,
                               const std::vector<float>& /*swatchColours*/)
{
    return -1;
}

bool PromptSink::EditNoteText(QString& /*text*/)
{
    return false;
}

void SetPromptSink(PromptSink* sink)
{
    g_promptSink = sink;
}

PromptSink& GetPromptSink()
{
    return g_promptSink != nullptr ? *g_promptSink : g_decliningSink;
}

}  // namespace Tandrel
