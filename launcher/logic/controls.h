// One control of the dialog as a view shows it: what a form library keeps
// for a list, an edit, a check box, a radio button or group, a label or a
// button. Texts are UTF-8; each view converts them to its own kind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvala {

struct Control {
    std::string text;                // caption, an edit's text, an editable list's text
    std::vector<std::string> items;  // entries of a list, buttons of a radio group, pages' captions
    int selected = -1;               // chosen entry or button; -1 none
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    bool editable = false;           // a list whose text the user may type

    // What the list shows: an editable list its text, another its chosen entry.
    std::string current() const;
    // The first entry that is exactly `entry`; -1 when none is.
    int find(std::string_view entry) const;

    // As a form library's list does: filling an empty list chooses its first
    // entry; choosing an entry of an editable list puts it into its text.
    void clear();
    void add(std::string entry);
    void select(int index);  // out of range: none
    void setItem(int index, std::string entry);
};

}  // namespace korvala
