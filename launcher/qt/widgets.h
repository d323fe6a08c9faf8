// Two controls the dialog needs that Qt does not have as such: a radio group
// with an item index, and a label that reports clicks.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>

namespace korvala {

// A titled group of radio buttons in columns, chosen by index (-1: none).
// Setting the index, by the user or by code, reports a click, as the
// simulator's original form library did.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent);

    int itemIndex() const;
    // Values below -1 mean none; values past the last item choose the last.
    void setItemIndex(int index);
    int count() const;
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    QAbstractButton* button(int index) const { return buttons_->button(index); }

signals:
    void clicked();

private:
    QButtonGroup* buttons_;
};

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace korvala
