#pragma once

// How an edit joins the undo history: typed text merges with the typing just before it, a
// Backspace with the run of Backspaces before it and a Delete with the run of Deletes before
// it, each run into one undo step; everything else (an input method's commit too) is a step of
// its own.
enum class EditKind { Typing, DeleteBackward, DeleteForward, Other };
