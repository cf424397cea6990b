// TForm4: the dialog in which the operator types the new PIN of the module's SIM card.
#pragma once

#include <QDialog>
#include <QString>

namespace widgets {
class MaskEdit;
}

namespace app {

// The answer the dialog leaves in NewPinText besides a PIN.
inline constexpr char kPinNotGiven[] = "****";  // closed without a button
inline constexpr char kPinCancelled[] = "####"; // "Anuluj"

class TForm4 : public QDialog {
    Q_OBJECT
public:
    // `newPinText` receives the answer: the first four characters of the edit box on "OK", kPinCancelled
    // on "Anuluj"; closing the window leaves it unchanged.
    TForm4(QString& newPinText, QWidget* parent = nullptr);

    void Button1Click();
    void Button2Click();

private:
    QString& newPinText_;
    widgets::MaskEdit* edit_;
};

} // namespace app
