#pragma once

// Where secrets live and what wipes them. Nothing to include from here: this lists the helpers
// so that a reader (and a reviewer of a new copy of a note or a password) finds them in one place.
//
// Plain C++, no Qt:
// - crypto/SecureBytes.h     SecureBytes: keys, password bytes and decrypted UTF-8, in locked
//                            pages, wiped before release, never reallocated.
// - crypto/SecretUtf8.h      EncodeSecretUtf8: a password or a note's text to UTF-8 straight into
//                            SecureBytes.
// - text/LargeBuffer.h       WipeAndRelease: a whole note's file bytes, read or encoded;
//                            WipeAndClear: a decoded text given up (a failed or abandoned decoding,
//                            each piece of an earlier note read a piece at a time).
// - storage/TextFileRead.h   ReadTextFile: the small buffer a text file is read through, wiped
//                            when the reading ends.
// - editor/buffer/SecretText.h
//                            SecretText, WipeUnits: the field's text and its undo history; an old
//                            block is wiped when the text moves to a larger one.
// - crypto/NoteKeyCheck.h    NoteKeyCheck: the open note's salt and a hash of its key (never the
//                            password), kept by the window; cleared on New, on opening or saving
//                            plain text, and when the window ends.
// - cli/Password.h           Password: a password sorikai-cli read, wiped when it goes.
//
// Qt:
// - qtsupport/QStringUnits.h
//                            WipeString, WipedString: a note or a password that a command copied
//                            into a QString of its own, wiped however the command ends.
// - dialogs/SingleLineEdit.h CSingleLineEdit::ClearAndWipe: the password field's own text is
//                            wiped once it lets go of it, and its undo history overwritten.
// - ui/PasswordDlg.cpp       ~CPasswordDlg: the password field is emptied and wiped, then the
//                            dialog's copy of the password is wiped.
