// Tab TabSheet1 of the main window: the connection group, the relay outputs, the transmitter
// controls and the free-text SMS group. Every control's objectName is its control name.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace app {

class TabPolaczenie : public QWidget {
public:
    explicit TabPolaczenie(QWidget* parent = nullptr);

    // The caption of the tab: "Polaczenie" and seven spaces.
    static QString Caption();

    // GroupBox1 "Ustawienia parametrów polączenia z telefonem programującym".
    QGroupBox* GroupBox1;
    QComboBox* Port;
    QComboBox* ComboBox1;
    QCheckBox* CheckBox2;
    QCheckBox* DTR;
    QCheckBox* RTS;
    QPushButton* ButtonInit;
    QPushButton* Button35;

    // GroupBox10 "Wyjścia przekaźnikowe".
    QGroupBox* GroupBox10;
    QPushButton* Button27;
    QPushButton* Button4;
    QPushButton* Button1;
    QPushButton* Button5;

    // GroupBox19 "Kontrola nadajnika".
    QGroupBox* GroupBox19;
    QPushButton* Button22;
    QPushButton* ButtonTest;
    QPushButton* Resetuj;
    QPushButton* Button11;
    QPushButton* Button10;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button12;

    // GroupBox20 "Wyślij dowolny SMS".
    QGroupBox* GroupBox20;
    QLineEdit* TRESC;
    QPushButton* SMS;
    QCheckBox* Raport;
};

} // namespace app
