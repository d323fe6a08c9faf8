/*
 * Builds a radio group addressed by item index and a label that emits a click signal. Each
 * button's group id equals its place in the item list, so the index methods pass straight through
 * to QButtonGroup, which keeps the only record of the selection.
 */
#include "qt/widgets.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QMouseEvent>
#include <QRadioButton>

namespace korvala {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_->addButton(button, i);
        // Fills row by row, so columns must be above zero: with 3 columns, item 4 lands in row 1,
        // column 1.
        grid->addWidget(button, i / columns, i % columns);
    }
    // Moving the selection toggles the old button off and the new one on; only the second counts,
    // giving one click per change and none when the selection is cleared.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) emit clicked();
    });
}

int RadioGroup::itemIndex() const { return buttons_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
    if (index < -1) index = -1;
    if (index >= count()) index = count() - 1;
    if (index == itemIndex()) return;
    if (index < 0) {
        // An exclusive group cannot uncheck its last button.
        buttons_->setExclusive(false);
        if (QAbstractButton* checked = buttons_->checkedButton()) checked->setChecked(false);
        buttons_->setExclusive(true);
        return;
    }
    buttons_->button(index)->setChecked(true);
}

int RadioGroup::count() const { return static_cast<int>(buttons_->buttons().size()); }

QString RadioGroup::itemText(int index) const {
    QAbstractButton* button = buttons_->button(index);
    return button ? button->text() : QString();
}

void RadioGroup::setItemText(int index, const QString& text) {
    if (QAbstractButton* button = buttons_->button(index)) button->setText(text);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace korvala
