/*
 * Gives undo records their common behaviour: a synchronisation flag exchanged with the pattern
 * editor, default update levels and a history line. Undo and redo are the same swap, so running
 * one after the other restores both flags.
 */
#include "PatternEditor/Undo/UnReFunction.h"

#include "PatternEditor/Editor/PatternEditor.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace Tandrel {

namespace {

// "class Tandrel::UnReSelection": the spelling the history has always used.
std::string ClassNameOf(const std::type_info& type)
{
    int status = 0;
    // With a null buffer __cxa_demangle allocates the result by malloc, hence std::free as the
    // deleter. If it fails, the mangled name is printed instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return std::string("class ") + (status == 0 && demangled ? demangled.get() : type.name());
}

}  // namespace

UnReFunction::UnReFunction(Editor2D* editor)
{
    if (auto* patternEditor = dynamic_cast<PatternEditor*>(editor))
        m_syncOn = patternEditor->IsSyncOn();
}

UnReFunction::~UnReFunction() = default;

void UnReFunction::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
}

void UnReFunction::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
}

bool UnReFunction::IsClosingMark() const
{
    // Compares the dynamic type, so a derived record is not a closing mark even if it overrides
    // nothing.
    return typeid(*this) == typeid(UnReFunction);
}

int UnReFunction::GetUpdateLevel() const
{
    return kUpdateNothing;
}

int UnReFunction::ApplyUpdateLevel()
{
    return GetUpdateLevel();
}

int UnReFunction::Print(FILE* file) const
{
    return std::fprintf(file, m_syncOn ? "O %s\n" : "X %s\n", ClassNameOf(typeid(*this)).c_str());
}

void UnReFunction::SwapSyncFlag(Editor2D* editor)
{
    // For another kind of editor, or null, the cast fails and the record's flag stays as it is.
    // With the record at false and the editor at true, one run leaves false in the editor and true
    // in the record; the next run reverses that.
    if (auto* patternEditor = dynamic_cast<PatternEditor*>(editor)) {
        const bool editorFlag = patternEditor->IsSyncOn();
        patternEditor->SetSyncOn(m_syncOn);
        m_syncOn = editorFlag;
    }
}

}  // namespace Tandrel
