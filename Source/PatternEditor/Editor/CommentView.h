#pragma once

namespace Tandrel {

// What shows a note on screen. The core note keeps the model (place, size,
// text, stacking) and tells its view when any of it changed; the view reads
// the note back and changes only what differs, so an idle view repaints
// nothing. Note and view know each other until either goes: the note calls
// NoteFreed from its destructor, and a view that goes first detaches itself
// with Comment::SetView(nullptr).
class CommentView {
public:
    CommentView() = default;
    CommentView(const CommentView&) = delete;
    CommentView& operator=(const CommentView&) = delete;
    virtual ~CommentView() = default;

    virtual void NoteChanged() = 0;
    // The note is being destroyed: drop every reference to it. The view may
    // be inside one of its own event handlers, so it must not delete itself
    // synchronously.
    virtual void NoteFreed() = 0;
};

}  // namespace Tandrel
