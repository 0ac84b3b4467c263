/*
 * Paints a channel letter onto a small square pixmap in two colour schemes and joins both in one
 * QIcon, so a checkable action changes picture by itself.
 */
#include "manager/devicewindow/toolbars/LetterIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace devicewindow {

namespace {

const QColor kGreen(0, 160, 0);
const QColor kGrey(192, 192, 192);

QPixmap draw(const QString& letter, const QColor& back, const QColor& fore)
{
    QPixmap picture(LetterIcon::kSize, LetterIcon::kSize);
    picture.fill(back);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setBold(true);
    // Leaves 4 pixels for the margins: 16 - 4 gives a 12 pixel letter.
    font.setPixelSize(LetterIcon::kSize - 4);
    painter.setFont(font);
    painter.setPen(fore);
    painter.drawText(picture.rect(), Qt::AlignCenter, letter);
    return picture;
}

}  // namespace

QPixmap LetterIcon::released(const QString& letter)
{
    return draw(letter, kGrey, kGreen);
}

QPixmap LetterIcon::pressed(const QString& letter)
{
    return draw(letter, kGreen, Qt::black);
}

QIcon LetterIcon::make(const QString& letter)
{
    QIcon icon;
    // Off is the unchecked state and On the checked one; swapping them would show tools inverted.
    icon.addPixmap(released(letter), QIcon::Normal, QIcon::Off);
    icon.addPixmap(pressed(letter), QIcon::Normal, QIcon::On);
    return icon;
}

}  // namespace devicewindow
