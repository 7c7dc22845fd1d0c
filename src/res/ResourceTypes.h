#pragma once

#include <vector>

// The resources' shapes: positions and sizes in dialog units of the template's font; texts
// are UTF-8; controls and menu items carry the object names they are found by.

enum class ControlKind { Label, Icon, LineEdit, TextEditor, PushButton };

// What a control asks for beyond its kind.
enum ControlFlag : unsigned {
    kCentred = 0x01,       // a label's text is centred
    kTabStop = 0x02,       // a button takes the focus by Tab and by click
    kDefaultButton = 0x04, // Enter presses it wherever the focus is
    kMasked = 0x08,        // a line edit hides what is typed
    kEndsWithOk = 0x10,    // a button that ends the dialog as OK
    kEndsWithCancel = 0x20 // a button that ends the dialog as Cancel
};

// What a dialog's frame offers.
enum DialogFlag : unsigned {
    kWindowMenu = 0x01,  // a window menu and a close box
    kResizable = 0x02,   // a sizing border; without it the size is fixed
    kMinimizeBox = 0x04, // a minimise box, and Minimise in the window menu
    kAppWindow = 0x08    // an application window of its own, not a dialog over another
};

struct ControlTemplate {
    const char* name;
    ControlKind kind;
    const char* text;
    unsigned flags;
    int x, y, cx, cy;
    const char* accessibleName = nullptr;
    const char* accessibleDescription = nullptr;
    int iconId = 0; // for an icon: the icon resource shown
};

struct DialogFontTemplate {
    const char* face;
    int pointSize;
    int weight; // 0 for the face's normal weight
    bool italic;
    int charset;
};

struct DialogTemplate {
    int id;
    const char* caption;
    unsigned flags;
    int cx, cy;
    int menuId; // 0 for none
    DialogFontTemplate font;
    std::vector<ControlTemplate> controls;
};

struct MenuItemTemplate {
    const char* name;
    const char* text;
};

struct PopupMenuTemplate {
    const char* text;
    std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
    int id;
    std::vector<PopupMenuTemplate> popups;
};

// One entry of a file dialog's type list: the label shown exactly as given, and the patterns.
struct FileFilter {
    const char* label;
    const char* patterns; // separated by blanks
};
