#pragma once

#include <span>
#include <string.h>
#include <string_view>

// A text held as pieces that follow each other (an edit buffer's text on both sides of its gap),
// read in place. A surrogate pair may be split between two pieces.
using TextPieces = std::span<const std::u16string_view>;

// Calls part(units) for the whole text in order, in parts that split no surrogate pair: a pair
// split between two pieces is handed over as a part of its own.
template <typename Part> void ForEachWholePart(TextPieces pieces, Part part)
{
    char16_t pair[2]{};
    bool held = false;
    for (std::u16string_view piece : pieces) {
        if (piece.empty())
            continue;
        if (held && piece.front() >= 0xDC00 && piece.front() <= 0xDFFF) {
            pair[1] = piece.front();
            part(std::u16string_view(pair, 2));
            piece.remove_prefix(1);
        } else if (held) {
            part(std::u16string_view(pair, 1));
        }
        held = !piece.empty() && piece.back() >= 0xD800 && piece.back() <= 0xDBFF;
        if (held) {
            pair[0] = piece.back();
            piece.remove_suffix(1);
        }
        part(piece);
    }
    if (held)
        part(std::u16string_view(pair, 1));
    explicit_bzero(pair, sizeof pair);
}
