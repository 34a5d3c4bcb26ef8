#pragma once

namespace Tandrel {

class Comment;
class Editor2D;

// After a record changed a note: the note's box and its leaders follow, and
// the 3D window redraws.
void RefreshChangedComment(Editor2D* editor, Comment& note);

}  // namespace Tandrel
