#pragma once
// The button of a card section: a title line and a subtitle line. A line
// longer than the card's room goes on to a further line at a word boundary,
// and the card grows to hold it.

#include <QPushButton>
#include <QString>

class QResizeEvent;

namespace tessellor {

class CardButton : public QPushButton {
public:
    explicit CardButton(QWidget* parent = nullptr);
    // Plain text, lines separated by '\n'.
    void set_full_text(const QString& text);
    const QString& full_text() const { return full_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString wrapped_at(int width) const;
    QSize size_for(const QString& text) const;
    void wrap();
    QString full_;
};

}  // namespace tessellor
