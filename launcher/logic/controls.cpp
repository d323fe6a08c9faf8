#include "logic/controls.h"

namespace korvala {

std::string Control::current() const {
    if (editable) return text;
    return selected >= 0 && selected < static_cast<int>(items.size()) ? items[static_cast<size_t>(selected)] : std::string();
}

int Control::find(std::string_view entry) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == entry) return static_cast<int>(i);
    return -1;
}

void Control::clear() {
    items.clear();
    select(-1);
}

void Control::add(std::string entry) {
    items.push_back(std::move(entry));
    if (items.size() == 1 && selected < 0) select(0);
}

void Control::select(int index) {
    selected = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
    if (editable) text = selected >= 0 ? items[static_cast<size_t>(selected)] : std::string();
}

void Control::setItem(int index, std::string entry) {
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    items[static_cast<size_t>(index)] = std::move(entry);
    if (editable && index == selected) text = items[static_cast<size_t>(index)];
}

}  // namespace korvala
