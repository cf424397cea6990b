// The IPv4 address field: four octets 0..255 as dotted decimal text. The operator can type only what
// may become an address; a text set by the program (a reply writes "001.002.003.004") is shown the way
// an address field shows it, without leading zeros.
#pragma once

#include <QLineEdit>
#include <QString>
#include <optional>

namespace widgets {

class IpAddressEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget* parent = nullptr);

    // Shows `text` as an address; a text that is not four octets is shown as it stands.
    void setAddress(const QString& text);
};

// "001.02.3.255" -> "1.2.3.255"; nullopt when `text` is not four octets 0..255.
std::optional<QString> normalisedAddress(const QString& text);

} // namespace widgets
