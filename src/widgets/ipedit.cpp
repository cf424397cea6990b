/*
 * Checks and tidies IPv4 text for the address field. The constructor lets the operator type only
 * text that can still become four octets. normalisedAddress rebuilds each octet from its number,
 * which removes leading zeros, and gives nullopt for anything that is not four octets. setAddress
 * shows that tidied form, or the raw text when it cannot be tidied.
 */
#include "ipedit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace widgets {

IpAddressEdit::IpAddressEdit(QWidget* parent) : QLineEdit(parent) {
    // Up to four octets of 0..255, each of which may still be empty while the operator types.
    static const QRegularExpression shape(
        QStringLiteral(R"(([01]?\d?\d|2[0-4]\d|25[0-5])?(\.([01]?\d?\d|2[0-4]\d|25[0-5])?){0,3})"));
    setValidator(new QRegularExpressionValidator(shape, this));
    // 15 characters is four three-digit octets plus three dots.
    setMaxLength(15);
}

void IpAddressEdit::setAddress(const QString& text) {
    setText(normalisedAddress(text).value_or(text));
}

std::optional<QString> normalisedAddress(const QString& text) {
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 4) return std::nullopt;
    QStringList octets;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // The order of these tests matters: an empty part fails toInt, so front() is never read on
        // it. The digit test then rejects parts such as "-0" that toInt accepts.
        if (!ok || part.size() > 3 || value < 0 || value > 255 || !part.front().isDigit())
            return std::nullopt;
        octets << QString::number(value);
    }
    return octets.join(u'.');
}

} // namespace widgets
