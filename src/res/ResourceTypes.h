#pragma once

#include <cstdint>
#include <vector>

// A dialog as the resources describe it: positions and sizes in dialog units of the
// template's font; texts are UTF-8.

enum class ControlKind { Static, Edit, Button };

struct ControlTemplate {
    int id; // -1 for none
    ControlKind kind;
    const char* text;
    std::uint32_t style;
    int x, y, cx, cy;
    int iconId = 0; // for an icon static: the icon resource shown
};

struct DialogFontTemplate {
    const char* face;
    int pointSize;
    int weight;
    bool italic;
    int charset;
};

// One control's share of the window's growth, in percent.
struct LayoutRatios {
    int moveX, moveY, sizeX, sizeY;
};

struct DialogTemplate {
    int id;
    const char* caption;
    std::uint32_t style;
    std::uint32_t exStyle;
    int x, y, cx, cy;
    int menuId; // 0 for none
    DialogFontTemplate font;
    std::vector<ControlTemplate> controls;
    // Dynamic layout: one entry per control in template order, or empty for none.
    std::vector<LayoutRatios> layout;
};

struct MenuItemTemplate {
    const char* text;
    int command;
};

struct PopupMenuTemplate {
    const char* text;
    std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
    int id;
    std::vector<PopupMenuTemplate> popups;
};
