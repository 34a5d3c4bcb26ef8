#pragma once

#include "Ingredient/Library/Library.h"

// The record builders that the undo module installs for the Library's
// document operations; shared by the Library's sources.
namespace Tandrel {

const Library::DocumentRecordBuilders& GetDocumentRecordBuilders();

}  // namespace Tandrel
